// The soft masks and shader effect components built from a prefab that arrives in
// a bundle: every serialized field read back from Lua, the mask's texture rendered
// and bound, the effects' materials written, the curved graphic bent.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/RegisterAll.h"
#include "host/content/AssetObjectFactory.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Transform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Env.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "ui/effects/EffectShaderPrograms.h"
#include "tests/support/LiveAssets.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::ReadBytes;
using engine::testing::WriteBytes;

// SetUp writes this list to bundles.json for the packer. An entry with "file" names a file beside
// it, while the others carry their content inline. The screens bundle depends on art, which holds
// the sprite and the material the prefab names. sweep.mat sets _Speed but sweep.shader does not
// list it as a property, and a check near the end of the test relies on that gap.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [
      {"name": "art", "assets": [
        {"path": "Assets/UI/Art/disc.png", "file": "disc.png"},
        {"path": "Assets/UI/Art/disc.sprite", "json": {"texture": "Assets/UI/Art/disc.png"}},
        {"path": "Assets/UI/Art/sweep.shader", "json": {"name": "Custom/UI/Sweep", "properties": ["_MainTex", "_Count", "_ResetTime"]}},
        {"path": "Assets/UI/Art/sweep.mat", "json": {"shader": "Custom/UI/Sweep", "floats": {"_Speed": 2}}}]},
      {"name": "screens", "dependencies": ["art"], "assets": [
        {"path": "Assets/UI/Screens/effects.prefab", "file": "effects.prefab"}]}]}]
})";

// Many of these values are looked up again in the Lua chunk or in the drawn materials, so a change
// here has to be matched there. Enum fields are given by name, such as "x2" and "VisibleOutside".
// Spread's rectSize starts as [1, 5] but reads back with x = 2, because the component raises an x
// that is too small.
const char* kPrefab = R"({
  "name": "Effects", "rectTransform": {"sizeDelta": [400, 300]},
  "components": [{"type": "Engine.Canvas"}],
  "children": [
    {"name": "Mask", "id": "mask", "rectTransform": {"sizeDelta": [200, 100]},
     "components": [
       {"type": "Engine.UI.Image", "fields": {"m_Sprite": {"asset": "Assets/UI/Art/disc.sprite"}}},
       {"type": "SDFSoftMask", "fields": {"m_ShowMaskGraphic": false, "m_DesamplingRate": "x2", "m_Softness": 8, "m_Alpha": 0.5}}],
     "children": [
       {"name": "Item", "rectTransform": {"sizeDelta": [40, 20]},
        "components": [
          {"type": "Engine.UI.Image"},
          {"type": "SDFSoftMaskable", "fields": {"m_MaskInteraction": "VisibleOutside"}},
          {"type": "InnerShadow", "fields": {"m_ShadowColor": [0, 0, 0, 0.5], "m_Angle": 30, "m_Distance": 4,
             "m_SampleA": 2, "m_SampleB": 3, "m_SampleLenA": 0.1, "m_SampleLenB": 0.4}}]}]},
    {"name": "Spread", "rectTransform": {"sizeDelta": [50, 50]},
     "components": [{"type": "UIEffect.UIEffectSpreadRectangle", "fields": {
        "m_Material": {"asset": "Assets/UI/Art/sweep.mat"}, "rectSize": [1, 5]}}]},
    {"name": "Whirl", "rectTransform": {"sizeDelta": [50, 50]},
     "components": [{"type": "UIEffect.UIEffectWhirl", "fields": {
        "m_Material": {"asset": "Assets/UI/Art/sweep.mat"}, "rectSize": [3, 4], "timeAdjust": 0.5, "IsResetTime": true,
        "useUnScaledTime": false}}]},
    {"name": "Curved", "rectTransform": {"sizeDelta": [200, 100]},
     "components": [{"type": "Engine.UI.Image"}, {"type": "CurvedGraphicHor", "fields": {"resolution": 2, "isCurved": true}}]},
    {"name": "Glow", "rectTransform": {"sizeDelta": [10, 10]},
     "components": [{"type": "Engine.UI.Image"}, {"type": "Engine.UI.Extensions.UIAdditiveEffect"}]}
  ]
})";

// The Lua types and the effect shader programs are registered before anything is packed or loaded,
// so they are in place when the prefab is instantiated. A fatal assertion in SetUp makes gtest
// skip the test body but still run TearDown.
struct EffectsPrefabTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"effects-src"}, out{"effects-out"};
    void SetUp() override {
        RegisterAllLua();
        Corvina::InstallEffectShaderPrograms();
        engine::SceneManager::UnloadAll();
        // A 64 x 32 picture: opaque left half, transparent right half.
        std::vector<uint8_t> px(64 * 32 * 4, 255);
        // Only alpha changes; the colour bytes stay 255. A pixel starts at (y * 64 + x) * 4 and
        // alpha is its fourth byte, so y = 1, x = 32 clears byte (64 + 32) * 4 + 3 = 387. This
        // leaves one sharp vertical edge at x = 32 for the mask texture to be checked against.
        for (int y = 0; y < 32; ++y)
            for (int x = 32; x < 64; ++x) px[(static_cast<size_t>(y) * 64 + x) * 4 + 3] = 0;
        auto png = engine::EncodePng(px.data(), 64, 32, 4);
        WriteBytes(src / "disc.png", std::string(png.begin(), png.end()));
        WriteBytes(src / "bundles.json", kBundles);
        WriteBytes(src / "effects.prefab", kPrefab);
        ASSERT_EQ(corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out), 0) << ReadBytes(out / "pack.log");
    }
    void TearDown() override { engine::SceneManager::UnloadAll(); }
};

TEST_F(EffectsPrefabTest, MasksAndEffectsAreBuiltWithTheirFieldsAndDrawFromLua) {
    std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
    for (const char* name : {"art", "screens"}) bundles.push_back(engine::AssetBundle::LoadFromFile(out / name));
    for (auto& b : bundles) ASSERT_TRUE(b);
    Corvina::AssetResolver resolve = corvina::testing::LiveAssetResolver(bundles);
    // The cast gives null both when the path resolves to nothing and when it resolves to another
    // asset type, so the single check below covers both cases.
    auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(
        resolve("Assets/UI/Screens/effects.prefab", engine::AssetType::Prefab));
    ASSERT_TRUE(prefab);

    auto env = lua::Env::Create();
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // Names assigned without local (root, sdf, uv, mid, straight) become globals, which is how the
    // C++ checks below reach them. The mask texture is 32 x 16 because x2 halves the 64 x 32
    // picture, not the 200 x 100 rect. SetCtrlPoints(7, nil) has to pass without raising an error.
    // mid is taken before FixTextToRectTrans and straight after it, so moving that call changes
    // both results.
    env->DoChunk(R"lua(
        root = Engine.Object.Instantiate(prefab)
        local t = root.transform
        local mask = t:Find("Mask"):GetComponent(SDFSoftMask)
        assert(mask.showMaskGraphic == false and mask.m_DesamplingRate == SDFSoftMask.DesamplingRate.x2)
        assert(mask.m_Softness == 8 and mask.m_Alpha == 0.5)
        local itemObject = t:Find("Mask"):Find("Item")
        local item = itemObject:GetComponent(SDFSoftMaskable)
        assert(item.m_MaskInteraction == SDFSoftMaskable.MaskInteraction.VisibleOutside)
        local shadow = itemObject:GetComponent(InnerShadow)
        assert(shadow.m_Angle == 30 and shadow.m_Distance == 4 and shadow.m_SampleA == 2 and shadow.m_SampleB == 3)
        assert(math.abs(shadow.m_SampleLenA - 0.1) < 1e-6 and shadow.m_ShadowColor.a == 0.5)

        local image = itemObject:GetComponent(Engine.UI.Image)
        local mat = item:GetModifiedMaterial(image.material)
        sdf = mask.texSDF
        assert(sdf.width == 32 and sdf.height == 16 and mat:GetTexture("_MaskTex") == sdf)
        assert(mat.shader.name == "Hidden/UI/Default (SDFSoftMaskable)")
        mask:RemoveChild(item)
        mask:AddChild(item)
        item:SetRTSDF()
        uv = mask:GetUVDimension(Engine.Vector2.New(50, 25))

        local spread = t:Find("Spread"):GetComponent(UIEffect.UIEffectSpreadRectangle)
        assert(spread.rectSize.x == 2 and spread.rectSize.y == 5)
        whirl = t:Find("Whirl"):GetComponent(UIEffect.UIEffectWhirl)
        assert(whirl.timeAdjust == 0.5 and whirl.IsResetTime)
        whirl:TimeReset()

        curved = t:Find("Curved"):GetComponent(CurvedGraphicHor)
        curved:ReportSet()
        curved:SetCtrlPoints(0, {Engine.Vector3.New(1, 0, 0), Engine.Vector3.New(1.25, 0.33, 0),
                                 Engine.Vector3.New(1.25, 0.66, 0), Engine.Vector3.New(1, 1, 0)})
        curved:SetCtrlPoints(7, nil)
        mid = curved:GetBCurveSandwichSpacePoint(1, 0.5)
        curved:FixTextToRectTrans()
        straight = curved:GetBCurveSandwichSpacePoint(1, 0.5)
        glow = t:Find("Glow"):GetComponent(Engine.UI.Extensions.UIAdditiveEffect)
    )lua", "effects prefab", lua::Table());

    engine.Frames(1);
    // The checks below read meshes and materials from the canvas renderers, so the canvases must
    // have been updated first.
    engine::Canvas::ForceUpdateCanvases();
    auto* root = env->Globals().Get<engine::GameObject*>("root");
    ASSERT_NE(root, nullptr);
    auto* sdf = env->Globals().Get<engine::RenderTexture*>("sdf");
    ASSERT_NE(sdf, nullptr);
    // Alpha 0.5 as a byte is 127.5, which rounds to 128. Halving the picture moves its edge from x
    // = 32 to x = 16, so column 2 is deep in the opaque half and column 30 is far out in the
    // transparent one.
    EXPECT_EQ(sdf->SampleTexel(2, 8).r, 128) << "opaque half, alpha 0.5: deep inside";
    EXPECT_EQ(sdf->SampleTexel(30, 8).r, 0);
    // The point (50, 25) is measured from the centre of the 200 x 100 rect: (50 + 100) / 200 =
    // 0.75 and (25 + 50) / 100 = 0.75.
    EXPECT_EQ(env->Globals().Get<engine::Vector2>("uv"), engine::Vector2(0.75f, 0.75f));

    auto* item = root->transform()->Find("Mask")->Find("Item")->gameObject();
    auto* image = item->GetComponent<engine::ui::Graphic>();
    // Slot 0 holds the material actually drawn with, after the mask and shadow components have
    // changed it, so it can differ from the Image's own material.
    auto drawn = image->canvasRenderer()->GetMaterial(0);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->shader()->name, "Custom/UI/InnerShadow") << "the shadow copies the mask-aware material";
    EXPECT_EQ(drawn->GetInt("_ShadowSampleB"), 3);
    EXPECT_EQ(drawn->GetTexture("_MaskTex").get(), sdf);
    // A quad with shared corners would have four entries. Six means its two triangles have three
    // vertices each, so neighbouring triangles can carry different bounds.
    EXPECT_EQ(image->canvasRenderer()->mesh().uvs[2].size(), 6u) << "each triangle's UV bounds";
    auto* mask = root->transform()->Find("Mask")->gameObject()->GetComponent<engine::ui::Graphic>();
    // A colour mask of 0 writes no colour channel, which is how m_ShowMaskGraphic = false hides
    // the mask's own picture.
    EXPECT_EQ(mask->canvasRenderer()->GetMaterial(0)->GetInt("_ColorMask"), 0);

    auto* spread = root->transform()->Find("Spread")->gameObject()->GetComponent<engine::ui::Graphic>();
    // x and y are each two above the corrected rectSize: 2 + 2 = 4 and 5 + 2 = 7. The vector can
    // be read back even while the shader does not declare _Count, so a stored value does not imply
    // HasProperty.
    EXPECT_EQ(spread->material()->GetVector("_Count"), engine::Vector4(4, 7, 1, 0));
    // The shader asset, loaded after the material that names it, declares its properties on the same shader.
    EXPECT_FALSE(spread->material()->HasProperty("_Count"));
    ASSERT_TRUE(resolve("Assets/UI/Art/sweep.shader", engine::AssetType::Shader));
    EXPECT_TRUE(spread->material()->HasProperty("_Count"));
    EXPECT_FALSE(spread->material()->HasProperty("_Speed")) << "set, but not declared by the shader";

    // At t = 0.5 the Bezier weights are 1/8, 3/8, 3/8 and 1/8. The two middle control points bulge
    // by 0.25, so the curve bulges by 0.25 * 0.75 = 0.1875 of the 200 width, or 37.5, beyond the
    // right edge at 100.
    EXPECT_NEAR(env->Globals().Get<engine::Vector3>("mid").x, 100 + 0.25f * 200 * 0.75f, 1e-3f);
    EXPECT_NEAR(env->Globals().Get<engine::Vector3>("straight").x, 100, 1e-4f);
    auto* curved = root->transform()->Find("Curved")->gameObject()->GetComponent<engine::ui::Graphic>();
    // Six vertices would be one undivided quad, so a larger count shows that the graphic was split
    // into pieces that can bend.
    EXPECT_GT(curved->canvasRenderer()->mesh().vertices.size(), 6u);

    // Without the asset manager the package effect's material has no usable shader.
    auto* glow = root->transform()->Find("Glow")->gameObject()->GetComponent<engine::ui::Graphic>();
    ASSERT_NE(glow->assignedMaterial(), nullptr);
    EXPECT_EQ(glow->assignedMaterial()->shader(), nullptr);
    // The Lua state ends while the instantiated objects still exist, since TearDown unloads the
    // scenes only afterwards.
    env->Dispose();
}

}  // namespace
