// The custom sprite graphics built from a prefab that arrives in a bundle: every
// serialized field read back from Lua, an atlas sprite bound late, the meshes drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/RegisterAll.h"
#include "host/content/AssetObjectFactory.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/SpriteAtlasManager.h"
#include "ui/graphics/ImageShaderAnim.h"
#include "tests/support/LiveAssets.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::WriteBytes;
using engine::testing::ReadBytes;

// coin.sprite names the atlas "lobby" instead of a texture, and screens depends on art but not on
// atlas. The prefab can therefore be loaded while the coin still has no texture, which is the
// state the test starts from. panel.png is packed twice, once as the panel's texture and once as
// the atlas picture.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [
      {"name": "art", "assets": [
        {"path": "Assets/UI/Art/panel.png", "file": "panel.png"},
        {"path": "Assets/UI/Art/panel.sprite", "json": {"texture": "Assets/UI/Art/panel.png", "border": [2, 2, 2, 2]}},
        {"path": "Assets/UI/Art/coin.sprite", "json": {"atlas": "lobby", "rect": [0, 0, 4, 4], "textureRect": [4, 0, 4, 4]}}]},
      {"name": "atlas", "assets": [
        {"path": "Assets/UI/Atlas/lobby.png", "file": "panel.png"},
        {"path": "Assets/UI/Atlas/lobby.spriteatlas", "json": {"texture": "Assets/UI/Atlas/lobby.png", "sprites": ["coin"]}}]},
      {"name": "screens", "dependencies": ["art"], "assets": [
        {"path": "Assets/UI/Screens/hud.prefab", "file": "hud.prefab"}]}]}]
})";

// The Lua chunk checks these values one by one, so the two must change together. Enum-like fields
// such as m_Type and m_FillMethod are plain numbers here. Coin's sprite reference resolves even
// though its atlas has not been loaded.
const char* kHud = R"({
  "name": "Hud", "rectTransform": {"sizeDelta": [400, 300]},
  "components": [{"type": "Engine.Canvas"}],
  "children": [
    {"name": "Anim", "rectTransform": {"sizeDelta": [64, 64]},
     "components": [{"type": "ImageShaderAnim", "fields": {
        "m_Sprite": {"asset": "Assets/UI/Art/panel.sprite"}, "m_TexAnim": {"asset": "Assets/UI/Art/panel.sprite"},
        "m_IndexInTex": 2, "m_DurationAnimator": 1.5, "m_DurationSN": 1, "m_SNDelay": 0.5,
        "m_Type": 1, "m_FillCenter": false, "m_FillMethod": 2, "m_FillAmount": 0.75, "m_FillClockwise": false,
        "m_FillOrigin": 3, "m_PreserveAspect": true, "m_AlphaHitTestMinimumThreshold": 0.25, "m_UseSpriteMesh": false,
        "m_PixelsPerUnitMultiplier": 2, "m_Color": [1, 0, 0, 1], "m_RaycastTarget": false}}]},
    {"name": "Shape", "rectTransform": {"sizeDelta": [32, 32]},
     "components": [{"type": "ImageShape", "fields": {
        "m_Sprite": {"asset": "Assets/UI/Art/panel.sprite"},
        "m_MeshData": {"vertices": [[0, 0], [0, 1], [1, 0]], "uvs": [[0, 0], [0, 1], [1, 0]], "triangles": [0, 1, 2]}}}]},
    {"name": "Coin", "rectTransform": {"sizeDelta": [16, 16]},
     "components": [{"type": "ImageAtlasMat", "fields": {"m_Sprite": {"asset": "Assets/UI/Art/coin.sprite"}, "m_Type": 2}}]},
    {"name": "Slice", "rectTransform": {"sizeDelta": [20, 10]},
     "components": [{"type": "ImageSingleAtlasTex", "fields": {
        "m_MainTex": {"asset": "Assets/UI/Art/panel.png"}, "m_SliceName": "left", "m_UV": [0, 0, 0.5, 1],
        "m_Size": [8, 4], "m_PreserveAspect": true, "_alphaHitTestMinimumThreshold": 0.5}}]}
  ]
})";

struct GraphicsPrefabTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"graphics-src"}, out{"graphics-out"};
    void SetUp() override {
        RegisterAllLua();
        engine::SceneManager::UnloadAll();
        // The atlas manager's state outlives a single test. If a "lobby" atlas were still
        // registered, the coin could have its texture from the start and the late binding would go
        // untested.
        engine::SpriteAtlasManager::ResetForTests();
        // An 8 x 8 picture with four bytes per pixel, every byte 200. The size matters: the Lua
        // width check and the coin's atlas coordinates depend on it.
        std::vector<uint8_t> px(8 * 8 * 4, 200);
        auto png = engine::EncodePng(px.data(), 8, 8, 4);
        WriteBytes(src / "panel.png", std::string(png.begin(), png.end()));
        WriteBytes(src / "bundles.json", kBundles);
        WriteBytes(src / "hud.prefab", kHud);
        ASSERT_EQ(corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out), 0) << ReadBytes(out / "pack.log");
    }
    // Both resets are repeated here so that neither the objects nor the atlas registered by this
    // test reach the next one.
    void TearDown() override {
        engine::SceneManager::UnloadAll();
        engine::SpriteAtlasManager::ResetForTests();
    }
};

TEST_F(GraphicsPrefabTest, EveryGraphicIsBuiltWithItsFieldsAndItsAtlasBindsLater) {
    std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
    // The atlas bundle is opened together with the others, but opening it does not register the
    // atlas. That happens only when the spriteatlas asset itself is resolved further down.
    for (const char* name : {"art", "screens", "atlas"}) bundles.push_back(engine::AssetBundle::LoadFromFile(out / name));
    for (auto& b : bundles) ASSERT_TRUE(b);
    Corvina::AssetResolver resolve = corvina::testing::LiveAssetResolver(bundles);
    auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(resolve("Assets/UI/Screens/hud.prefab", engine::AssetType::Prefab));
    ASSERT_TRUE(prefab);

    auto env = lua::Env::Create();
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // An assert that fails in the chunk names the field group that was lost or misread. The coin
    // must have its sprite but a nil texture at this point. hud is left global so that the C++
    // code below can fetch it.
    env->DoChunk(R"(
        hud = Engine.Object.Instantiate(prefab)
        local t = hud.transform
        local anim = t:Find("Anim"):GetComponent(ImageShaderAnim)
        assert(anim.m_Sprite.name == "panel" and anim.m_TexAnim.name == "panel")
        assert(anim.m_IndexInTex == 2 and anim.m_DurationAnimator == 1.5 and anim.m_DurationSN == 1 and anim.m_SNDelay == 0.5)
        assert(anim.m_Type == 1 and anim.m_FillCenter == false and anim.m_FillMethod == 2 and anim.m_FillAmount == 0.75)
        assert(anim.m_FillClockwise == false and anim.m_FillOrigin == 3 and anim.m_PreserveAspect == true)
        assert(anim.m_AlphaHitTestMinimumThreshold == 0.25 and anim.m_UseSpriteMesh == false)
        assert(anim.m_PixelsPerUnitMultiplier == 2 and anim.m_Color.r == 1 and anim.m_Color.g == 0 and anim.m_RaycastTarget == false)
        local shape = t:Find("Shape"):GetComponent(ImageShape)
        assert(shape.m_Sprite.name == "panel" and shape:HasValidMeshData() and #shape.m_MeshData.triangles == 3)
        local coin = t:Find("Coin"):GetComponent(ImageAtlasMat)
        assert(coin.m_Sprite.name == "coin" and coin.m_Type == 2 and coin.m_Sprite.texture == nil)
        local slice = t:Find("Slice"):GetComponent(ImageSingleAtlasTex)
        assert(slice.m_MainTex.width == 8 and slice.m_SliceName == "left" and slice.m_UV.z == 0.5)
        assert(slice.m_Size.x == 8 and slice.m_Size.y == 4 and slice.m_PreserveAspect and slice._alphaHitTestMinimumThreshold == 0.5)
        coinImage = coin
    )", "graphics prefab", lua::Table());

    // This first update draws the coin without a texture, giving the baseline for the redraw count
    // taken below.
    engine::Canvas::ForceUpdateCanvases();
    auto* hud = env->Globals().Get<engine::GameObject*>("hud");
    ASSERT_NE(hud, nullptr);
    auto* anim = hud->transform()->Find("Anim")->gameObject()->GetComponent<Corvina::ImageShaderAnim>();
    // Slicing by the 2-pixel borders gives a 3 x 3 grid. Without the centre, 8 quads of 4 vertices
    // remain: 8 * 4 = 32.
    EXPECT_EQ(anim->canvasRenderer()->mesh().vertexCount(), 32) << "sliced without its centre";
    auto* coin = hud->transform()->Find("Coin")->gameObject()->GetComponent<engine::ui::Graphic>();
    EXPECT_EQ(coin->canvasRenderer()->texture(), nullptr) << "its atlas is not loaded yet";
    // Kept as a starting count because the number of updates so far is not what is being tested;
    // only the increase caused by the atlas is.
    const int drawn = coin->canvasRenderer()->meshUpdateCount();

    // Loading the atlas registers it: the coin gets its texture and is redrawn.
    ASSERT_TRUE(resolve("Assets/UI/Atlas/lobby.spriteatlas", engine::AssetType::SpriteAtlas));
    engine::Canvas::ForceUpdateCanvases();
    // Exactly one more mesh update is expected. No increase would mean the coin was never told
    // about its atlas, and a larger one would mean it was rebuilt more often than needed.
    EXPECT_EQ(coin->canvasRenderer()->meshUpdateCount(), drawn + 1);
    ASSERT_NE(coin->canvasRenderer()->texture(), nullptr);
    // This is the width of the whole atlas picture, not of the coin, which covers only 4 of its 8
    // columns.
    EXPECT_EQ(coin->canvasRenderer()->texture()->width(), 8);
    // The coin's textureRect starts at x = 4 and is 4 wide, so its right edge is at (4 + 4) / 8 =
    // 1.0. Coordinates taken from rect, which starts at 0, would give 0.5 instead.
    EXPECT_EQ(coin->canvasRenderer()->mesh().uvs[0][2].x, 1.0f) << "the coin's outer corner in the atlas";
    // Closes the Lua state before TearDown unloads the scene that holds the instantiated objects.
    env->Dispose();
}

}  // namespace
