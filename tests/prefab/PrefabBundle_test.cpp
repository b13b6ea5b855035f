// A prefab written as a readable description, packed by corvina-pack into a bundle
// file, loaded as the asset manager loads it, instantiated from Lua and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/RegisterAll.h"
#include "host/content/AssetObjectFactory.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/render/ImageCodec.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::WriteBytes;
using engine::testing::ReadBytes;

// Readable descriptions go through the packer into one bundle, and the tests look at what comes
// out at each stage: a whole prefab read back field by field from Lua, one that packs but is
// refused on loading, and one the packer itself rejects. Assets name each other by path, as the
// sprite names its picture and the coin font its typeface, so loading one can call for others. The
// fixture writes the shared inputs, and each test adds its own panel.prefab before packing. The
// typeface is read from a system folder and must be installed there.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [{"name": "lobby", "assets": [
      {"path": "Assets/UI/Lobby/logo.png", "file": "logo.png"},
      {"path": "Assets/UI/Lobby/logo.sprite", "json": {"texture": "Assets/UI/Lobby/logo.png", "border": [1, 0, 1, 0]}},
      {"path": "Assets/UI/Fonts/DejaVuSans.ttf", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"path": "Assets/UI/Fonts/Coins.sdffont", "json": {"font": "Assets/UI/Fonts/DejaVuSans.ttf", "pointSize": 40}},
      {"path": "Assets/UI/Lobby/panel.prefab", "file": "panel.prefab"}]}]}]
})";

// Values are chosen to differ from one another where a mix-up could hide, such as 40 for the coin
// font's point size and 30 for the text that uses it. References go by id: the button names the
// object "logo" and must end up with the image on it. The fill origin stands before the fill
// method on purpose, to check that setting the method does not reset it.
const char* kPanel = R"({
  "name": "WelcomePanel",
  "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40], "pivot": [0.5, 0]},
  "children": [
    {"name": "Logo", "id": "logo",
     "rectTransform": {"sizeDelta": [64, 32], "anchoredPosition": [0, 12]},
     "components": [{"type": "Engine.UI.Image", "id": "logoImage", "fields": {
        "m_Sprite": {"asset": "Assets/UI/Lobby/logo.sprite"}, "m_Color": [1, 0.5, 0.25, 1],
        "m_Type": "Sliced", "m_PreserveAspect": true, "m_RaycastTarget": false, "m_FillCenter": false,
        "m_FillOrigin": 2, "m_FillMethod": "Radial90", "m_FillAmount": 0.5, "m_FillClockwise": false,
        "m_PixelsPerUnitMultiplier": 2}}]},
    {"name": "Title", "active": false, "rectTransform": {"sizeDelta": [200, 30]},
     "components": [{"type": "Engine.UI.Text", "fields": {"m_Text": "Welcome!", "m_FontSize": 22,
        "m_Font": {"asset": "Assets/UI/Fonts/DejaVuSans.ttf"}, "m_Alignment": "MiddleCenter",
        "m_HorizontalOverflow": "Overflow", "m_LineSpacing": 1.25}},
        {"type": "UITextSpacer", "fields": {"textSpacing": 4, "horizontalWrapMode": "Wrap"}}]},
    {"name": "Coins", "rectTransform": {"sizeDelta": [200, 40]},
     "components": [{"type": "StyledTextB", "fields": {"m_fontAsset": {"asset": "Assets/UI/Fonts/Coins.sdffont"},
        "m_text": "1,000", "m_fontSize": 30, "m_outlineEnabled": true, "m_outlineThickness": 0.125,
        "m_underlayType": "Inner", "m_faceClr": [1, 0.5, 0, 1]}}]},
    {"name": "Play", "rectTransform": {},
     "components": [{"type": "Engine.UI.Button", "fields": {"m_TargetGraphic": {"ref": "logo"}, "m_Interactable": false}}]}
  ]
})";

// Returns the packer's exit code, where 0 is success. The details are in pack.log in the output
// folder, which callers read for their messages.
int Pack(const BundleScratch& src, const BundleScratch& out) {
    return corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out);
}

// The logo and the bundle list are the same for all tests. The panel is left out, so a test that
// packs without writing one would have a listed file missing.
struct PrefabBundleTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"prefab-src"}, out{"prefab-out"};
    void SetUp() override {
        RegisterAllLua();
        engine::SceneManager::UnloadAll();
        // A picture of 4 by 2 pixels with 4 channels takes 32 bytes, all set to 200; only its size
        // and format matter here.
        std::vector<uint8_t> px(4 * 2 * 4, 200);
        auto png = engine::EncodePng(px.data(), 4, 2, 4);
        // The string is built from a range of bytes, because PNG data contains zeros and a
        // conversion from a C string would stop at the first one.
        WriteBytes(src / "logo.png", std::string(png.begin(), png.end()));
        WriteBytes(src / "bundles.json", kBundles);
    }
    void TearDown() override { engine::SceneManager::UnloadAll(); }
};

// Follows the prefab the whole way: pack, load, resolve, instantiate under a parent of known size,
// then compare. The script only collects values into globals and the checks are made in C++, so
// one wrong field does not hide the others.
TEST_F(PrefabBundleTest, PackedPrefabBuildsEveryFieldReadBackFromLua) {
    WriteBytes(src / "panel.prefab", kPanel);
    ASSERT_EQ(Pack(src, out), 0) << ReadBytes(out / "pack.log");
    auto bundle = engine::AssetBundle::LoadFromFile(out / "lobby");
    ASSERT_TRUE(bundle);
    // Loads as the asset manager's loaders do: stored asset, then its live form.
    Corvina::AssetResolver resolve = [&](const std::string& path, engine::AssetType type) {
        // The resolver passes itself on, so an asset being made live can ask for those it names:
        // the panel asks for the sprite, which in turn asks for its picture. It is captured by
        // reference and needs a declared type, since it is used inside its own definition.
        return Corvina::MakeLiveAsset(bundle->LoadAsset(path, type), resolve);
    };
    auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(resolve("Assets/UI/Lobby/panel.prefab", engine::AssetType::Prefab));
    ASSERT_TRUE(prefab);
    // The asset takes its name from the file in its path, not from the root object, which is
    // called WelcomePanel.
    EXPECT_EQ(prefab->name, "panel");

    auto env = lua::Env::Create();
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // The parent is given a size of 400 by 300 before the prefab is placed under it, because the
    // panel stretches with its parent and its size is derived from that. Names without local are
    // the results read below.
    env->DoChunk(R"(
        local parent = Engine.GameObject.New("Canvas")
        parent:AddComponent(Engine.RectTransform).sizeDelta = Engine.Vector2.New(400, 300)
        local go = Engine.Object.Instantiate(prefab, parent.transform)
        local rt = go:GetComponent(Engine.RectTransform)
        under = rt.parent == parent.transform
        rectW, rectH, pivotY = rt.rect.width, rt.rect.height, rt.pivot.y
        local logo = rt:Find("Logo")
        local image = logo:GetComponent(Engine.UI.Image)
        logoW, logoY = logo.sizeDelta.x, logo.anchoredPosition.y
        spriteName = image.m_Sprite.name
        colorG, imageType, aspect, raycast = image.m_Color.g, image.m_Type, image.m_PreserveAspect, image.m_RaycastTarget
        fill = {image.fillCenter, image.fillOrigin, image.fillMethod == Engine.UI.Image.FillMethod.Radial90,
                image.fillAmount, image.fillClockwise, image.pixelsPerUnitMultiplier}
        local title = rt:Find("Title")
        titleActive = title.gameObject.activeSelf
        local text = title:GetComponent(Engine.UI.Text)
        titleText, titleSize = text.m_Text, text.m_FontSize
        fontFamily, alignment, overflow, spacing = text.m_Font.familyName, text.alignment, text.horizontalOverflow, text.lineSpacing
        local spacer = title:GetComponent(UITextSpacer)
        letterSpacing, spacerWrap = spacer.TextSpacing, spacer.horizontalOverflow
        local coins = rt:Find("Coins"):GetComponent(StyledTextB)
        coinsText, coinsFont, underlay = coins.text, coins.font.samplingPointSize, coins.m_underlayType
        outline = coins.m_outlineParam.y
        local button = rt:Find("Play"):GetComponent(Engine.UI.Button)
        targetIsLogo = button.m_TargetGraphic == image
        interactable = button.m_Interactable
    )", "prefab test", lua::Table());
    auto g = env->Globals();
    EXPECT_TRUE(g.Get<bool>("under"));
    // The anchors span the parent, so sizeDelta is added to the parent's size: 400 - 20 = 380
    // wide, and 300 - 40 = 260 high.
    EXPECT_EQ(g.Get<double>("rectW"), 380);
    EXPECT_EQ(g.Get<double>("rectH"), 260);
    EXPECT_EQ(g.Get<double>("pivotY"), 0);
    EXPECT_EQ(g.Get<double>("logoW"), 64);
    EXPECT_EQ(g.Get<double>("logoY"), 12);
    EXPECT_EQ(g.Get<std::string>("spriteName"), "logo");
    EXPECT_EQ(g.Get<double>("colorG"), 0.5);
    // The description gives enum values by name and Lua reads them as numbers; Sliced comes back
    // as 1.
    EXPECT_EQ(g.Get<int>("imageType"), 1);
    EXPECT_TRUE(g.Get<bool>("aspect"));
    EXPECT_FALSE(g.Get<bool>("raycast"));
    // The entries are in the order the script listed them and are counted from 1, as Lua tables
    // are.
    auto fill = g.Get<lua::Table>("fill");
    EXPECT_FALSE(fill.Get<bool>(1));
    EXPECT_EQ(fill.Get<int>(2), 2) << "the stored origin survives the fill method written after it";
    EXPECT_TRUE(fill.Get<bool>(3));
    EXPECT_EQ(fill.Get<double>(4), 0.5);
    EXPECT_FALSE(fill.Get<bool>(5));
    EXPECT_EQ(fill.Get<double>(6), 2);
    EXPECT_FALSE(g.Get<bool>("titleActive"));
    EXPECT_EQ(g.Get<std::string>("titleText"), "Welcome!");
    EXPECT_EQ(g.Get<int>("titleSize"), 22);
    EXPECT_EQ(g.Get<std::string>("fontFamily"), "DejaVu Sans") << "the font asset reached the text";
    // MiddleCenter reads back as 4, and Overflow on the next line as 1.
    EXPECT_EQ(g.Get<int>("alignment"), 4);
    EXPECT_EQ(g.Get<int>("overflow"), 1);
    EXPECT_EQ(g.Get<double>("spacing"), 1.25);
    // The stored names differ from those scripts use: textSpacing is read as TextSpacing, and
    // horizontalWrapMode as horizontalOverflow.
    EXPECT_EQ(g.Get<double>("letterSpacing"), 4);
    EXPECT_EQ(g.Get<int>("spacerWrap"), 0);
    EXPECT_EQ(g.Get<std::string>("coinsText"), "1,000");
    // This is the point size of the font asset, not the text's own size of 30, so it shows that
    // the right font was attached.
    EXPECT_EQ(g.Get<int>("coinsFont"), 40) << "the distance-field font asset reached the styled text";
    EXPECT_EQ(g.Get<int>("underlay"), 2);
    // The thickness was given as a field of its own and is read here from the y part of the
    // outline parameter.
    EXPECT_EQ(g.Get<double>("outline"), 0.125) << "styles are packed from the prefab's fields";
    // The script compares the button's target with the image it fetched separately, so both routes
    // must lead to the same object in Lua.
    EXPECT_TRUE(g.Get<bool>("targetIsLogo"));
    EXPECT_FALSE(g.Get<bool>("interactable"));
    env->Dispose();
}

// A misspelt field gets past the packer, which checks only the structure, and must be caught on
// loading. The whole prefab is then refused, rather than built without that field.
TEST_F(PrefabBundleTest, LoadRefusesAPrefabNamingAnUnknownField) {
    std::string bad = kPanel;
    // Only the first match is replaced, and that is the title's field; the coin text spells its
    // own m_fontSize with a small f. If the name ever left the description, replace would throw,
    // so the test could not pass by accident.
    bad.replace(bad.find("m_FontSize"), 10, "m_FontSiz");
    WriteBytes(src / "panel.prefab", bad);
    ASSERT_EQ(Pack(src, out), 0) << ReadBytes(out / "pack.log");  // structure is fine; fields need the classes
    auto bundle = engine::AssetBundle::LoadFromFile(out / "lobby");
    ASSERT_TRUE(bundle);
    Corvina::AssetResolver resolve = [&](const std::string& path, engine::AssetType type) {
        return Corvina::MakeLiveAsset(bundle->LoadAsset(path, type), resolve);
    };
    // Refusal is a null result, which callers of the resolver have to check for.
    EXPECT_EQ(resolve("Assets/UI/Lobby/panel.prefab", engine::AssetType::Prefab), nullptr);
}

TEST_F(PrefabBundleTest, PackerRefusesAMisshapenPrefab) {
    // The child has an id but no name. The parent is named so that the message can say where the
    // fault lies.
    WriteBytes(src / "panel.prefab", R"({"name": "P", "children": [{"id": "x"}]})");
    // This does not stop the test, so the log is still examined if the packer wrongly succeeds.
    EXPECT_NE(Pack(src, out), 0);
    std::string log = ReadBytes(out / "pack.log");
    // The message must give the asset's path, the parent and the missing key, enough to find the
    // spot in a large description.
    EXPECT_NE(log.find("prefab Assets/UI/Lobby/panel.prefab: a child of P: has no \"name\""), std::string::npos) << log;
}

}  // namespace
