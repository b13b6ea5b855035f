// A canvas particle effect that arrives in a bundle: the particle system's modules
// and the canvas renderer's fields from the prefab, played for 2 s of virtual time;
// beside it a shader particle graphic with its emitter settings.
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
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/particles/ParticleSystem.h"
#include "ui/particles/UIParticleSystem.h"
#include "tests/support/LiveAssets.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::WriteBytes;
using engine::testing::ReadBytes;

// A prefab description is packed into a bundle, loaded back as a live asset and instantiated from
// Lua, which asserts on the fields that arrived. The script leaves the particle system in a
// global, and the C++ side then steps frames and compares the live particle count with the mesh
// the canvas renderer holds. The settings decide the expected numbers, so a change to rate,
// lifetime or budget in the description must be carried into the checks. Packing comes first in
// the fixture, and nothing can be loaded if it fails.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [{"name": "effects", "assets": [{"path": "Assets/UI/Effects/coins.prefab", "file": "coins.prefab"}]}]}]
})";

// 40 particles a second living 0.5 s: about 20 alive once it has settled.
const char* kCoins = R"({
  "name": "Hud", "rectTransform": {"sizeDelta": [400, 300]},
  "components": [{"type": "Engine.Canvas"}],
  "children": [
    {"name": "Coins", "rectTransform": {"sizeDelta": [100, 100]},
     "components": [
       {"type": "Engine.ParticleSystem", "fields": {
          "m_Main": {"duration": 1, "loop": true, "startLifetime": {"constantMax": 0.5},
                     "startSpeed": {"mode": "TwoConstants", "constantMin": 20, "constantMax": 40},
                     "startSize": {"constantMax": 12}, "startRotation": {"mode": 3, "constantMin": 0, "constantMax": 90},
                     "startColor": {"colorMax": [1, 0.8, 0.2, 1]}, "gravityModifier": 2},
          "m_Emission": {"rateOverTime": {"constantMax": 40}},
          "m_Shape": {"shapeType": "Circle", "radius": 20},
          "m_ColorOverLifetime": {"enabled": true, "color": {"mode": "Gradient",
              "gradientMax": {"colorKeys": [[1, 1, 1, 0], [1, 0, 0, 1]], "alphaKeys": [[1, 0], [0, 1]]}}},
          "m_SizeOverLifetime": {"enabled": true, "size": {"mode": "Curve", "curveMax": {"keys": [[0, 1], [1, 0.5]]}}},
          "m_TextureSheetAnimation": {"enabled": true, "numTilesX": 2, "numTilesY": 2, "cycleCount": 2}}},
       {"type": "UIParticleSystem", "fields": {"MaxParticleCount": 50, "SortType": "Desc", "quadRange": [0, 1, 0, 1]}}]},
    {"name": "Glow", "rectTransform": {"sizeDelta": [64, 64]},
     "components": [{"type": "ShaderParticleSystem", "fields": {
        "m_StartLifetime": [1, 2], "m_StartColor0": [1, 1, 0, 1], "m_RateOverTime": 30, "m_ShapeType": "_SHAPETYPE_CIRCLE",
        "m_ShapeParam0": [10, 0, 0, 0], "m_LinearVelocity0": [0, 5, 0], "m_Drag": 0.5, "m_IndexInTexColor": 2,
        "m_Tiles": [4, 4], "m_Cycles": 2, "m_ParticleCount": 250, "m_InstMat": false}}]}
  ]
})";

// Each test starts with the Lua classes registered, an empty scene and a freshly packed bundle. A
// failed assertion in SetUp keeps the test body from running, so the body can rely on the output
// folder being filled.
struct ParticlesPrefabTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"particles-src"}, out{"particles-out"};
    void SetUp() override {
        RegisterAllLua();
        engine::SceneManager::UnloadAll();
        // The test never steps the particle system by hand; it counts on the player loop doing so
        // for each frame.
        engine::ParticleSystem::AttachToPlayerLoop();
        // Start speed and rotation are drawn from ranges, so a fixed seed makes the run
        // repeatable.
        engine::Random::InitState(21);
        WriteBytes(src / "bundles.json", kBundles);
        WriteBytes(src / "coins.prefab", kCoins);
        // On failure the packer's own log becomes the assertion message.
        ASSERT_EQ(corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out), 0) << ReadBytes(out / "pack.log");
    }
    // The instantiated screen is still in the scene when the test ends and is removed here.
    void TearDown() override { engine::SceneManager::UnloadAll(); }
};

TEST_F(ParticlesPrefabTest, PlayedForTwoSecondsItHoldsASteadyCount) {
    auto bundle = engine::AssetBundle::LoadFromFile(out / "effects");
    ASSERT_TRUE(bundle);
    Corvina::AssetResolver resolve = corvina::testing::LiveAssetResolver({bundle});
    auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(resolve("Assets/UI/Effects/coins.prefab", engine::AssetType::Prefab));
    ASSERT_TRUE(prefab);

    auto env = lua::Env::Create();
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // The budget of 50 is not among the main module's fields: it comes from MaxParticleCount on
    // the canvas component, which must pass it on. The ordinary particle renderer must be off, or
    // the effect would be drawn twice. The variable particles is deliberately not local, since the
    // C++ code below fetches it from the globals.
    env->DoChunk(R"(
        hud = Engine.Object.Instantiate(prefab)
        local coins = hud.transform:Find("Coins")
        local ps = coins:GetComponent(Engine.ParticleSystem)
        local ui = coins:GetComponent(UIParticleSystem)
        assert(ps.main.duration == 1 and ps.main.startSpeed.mode == Engine.ParticleSystemCurveMode.TwoConstants)
        assert(ps.main.maxParticles == 50, "the renderer's budget")
        assert(ps.shape.shapeType == Engine.ParticleSystemShapeType.Circle and ps.textureSheetAnimation.numTilesX == 2)
        assert(ps.colorOverLifetime.enabled and ps.sizeOverLifetime.size.curveMax.length == 2)
        assert(coins:GetComponent(Engine.ParticleSystemRenderer).enabled == false, "drawn by the canvas only")
        assert(ui.SortType == ParticleSortType.Desc and ui.MaxParticleCount == 50 and ui.Running)
        particles = ps
        local glow = hud.transform:Find("Glow"):GetComponent(ShaderParticleSystem)
        assert(glow.m_StartLifetime.y == 2 and glow.m_ShapeType == "_SHAPETYPE_CIRCLE" and glow.m_LinearVelocity0.y == 5)
        assert(glow.m_Drag == 0.5 and glow.m_IndexInTexColor == 2 and glow.m_Tiles.x == 4 and glow.m_Cycles == 2)
        assert(glow.m_ParticleCount == 250 and glow.m_InstMat == false and glow.m_RateOverTime == 30)
    )", "particles prefab", lua::Table());
    auto* ps = env->Globals().Get<engine::ParticleSystem*>("particles");
    ASSERT_NE(ps, nullptr);
    auto* ui = ps->GetComponent<Corvina::UIParticleSystem>();
    ASSERT_TRUE(ui->playing());

    // The canvas is updated after the step, so the mesh is built from the particles just
    // simulated. Without that, the counts compared below could belong to different frames.
    auto frame = [&] {
        engine.Frames(1);
        engine::Canvas::ForceUpdateCanvases();
    };
    // The first 60 frames are a warm-up that is not measured. They cover 1 s, half of the 2 s
    // played, which is two full lifetimes of 0.5 s, so births and deaths have evened out.
    for (int i = 0; i < 60; ++i) frame();
    // The low mark starts far above any expected count and the high mark at zero, so the first
    // sample replaces the low one and any live particle raises the high one.
    int low = 1 << 30, high = 0;
    for (int i = 0; i < 60; ++i) {
        frame();
        const int n = ps->particleCount();
        low = std::min(low, n);
        high = std::max(high, n);
        // Four corners and two triangles make a quad: 20 live particles give 80 vertices and 120
        // indices. This is checked in each measured frame, and the first mismatch ends the test.
        ASSERT_EQ(ui->canvasRenderer()->mesh().vertices.size(), static_cast<size_t>(4 * n)) << "a quad per live particle";
        ASSERT_EQ(ui->canvasRenderer()->mesh().triangles.size(), static_cast<size_t>(6 * n));
    }
    // The steady count is 40 per second times 0.5 s, or 20, with 2 either way for particles born
    // or dying at a frame's edge. It stays well under the budget of 50, so the cap is not what
    // holds the number steady.
    EXPECT_GE(low, 18);
    EXPECT_LE(high, 22);
    env->Dispose();
}

}  // namespace
