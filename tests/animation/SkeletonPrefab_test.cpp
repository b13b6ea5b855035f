// A skeleton packed by corvina-pack with its atlas texture, and a lobby prefab whose
// skeleton graphics (the lobby copy, the animator-driven and curved ones, the
// runtime's graphic with its behaviour) take it through their data field: built from
// the bundle, ticked by an animation controller, drawn, and reached from Lua by
// every name the game uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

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
#include "platform/skeleton/SkeletonDataAsset.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"
#include "tests/support/LiveAssets.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::WriteBytes;
using engine::testing::ReadBytes;

// Entries with "json" are described in place, while those with "file" are read from the source
// folder, so reel.png, reel.skel and lobby.prefab must be written before packing. The prefab's
// bundle depends on "reelart" because its fields name the skeleton and the controller there.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [
      {"name": "reelart", "assets": [
        {"path": "Assets/Reel/reel.png", "file": "reel.png"},
        {"path": "Assets/Reel/reel.skel", "file": "reel.skel"},
        {"path": "Assets/Reel/spin.anim", "json": {"length": 1, "loop": true}},
        {"path": "Assets/Reel/reel.controller", "json": {"layers": [{"name": "Base Layer", "defaultState": "Spin",
           "states": [{"name": "Spin", "clip": "Assets/Reel/spin.anim"}]}]}}]},
      {"name": "lobby", "dependencies": ["reelart"], "assets": [
        {"path": "Assets/Reel/lobby.prefab", "file": "lobby.prefab"}]}]}]
})";

// Only b0 moves: its height is 10 + 20t over the one-second "spin", at most 30, so b1 at 40 stays
// the topmost symbol at any time. The "stop" event fires at 0.5. No skin attachment uses the
// "wild" region; it is there to be looked up and swapped in by name.
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "b0", "parent": "root", "y": 10}, {"name": "b1", "parent": "root", "y": 40}],
  "slots": [{"name": "symbol0", "bone": "b0", "attachment": "sym"}, {"name": "symbol1", "bone": "b1", "attachment": "sym"}],
  "atlas": [{"page": "reel.png", "texture": "Assets/Reel/reel.png", "width": 8, "height": 8, "regions": [
    {"name": "sym", "x": 0, "y": 0, "width": 4, "height": 4}, {"name": "wild", "x": 4, "y": 4, "width": 4, "height": 4}]}],
  "skins": [{"name": "default", "attachments": {
    "symbol0": {"sym": {"width": 10, "height": 10}}, "symbol1": {"sym": {"width": 10, "height": 10}}}}],
  "events": {"stop": {}},
  "animations": {"spin": {"bones": {"b0": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 20}]}},
                          "events": [{"time": 0.5, "name": "stop"}]}}
})";

// Spliced in as the first field of each skeleton component, so it carries no trailing comma and
// the text after it starts with one where more fields follow.
const char* kSkel = R"("skeletonDataAsset": {"asset": "Assets/Reel/reel.skel"})";

// Builds a canvas with four children, each holding a different kind of skeleton graphic over the
// same data asset. Only "Reel" has an animator, and "Behaviour" links its two components by "id"
// and "ref". The field values differ from each other so that the Lua checks can tell a value read
// from the prefab from one landing in the wrong field.
std::string Prefab() {
    return std::string(R"({
  "name": "Entry", "rectTransform": {"sizeDelta": [400, 400]},
  "components": [{"type": "Engine.Canvas"}],
  "children": [
    {"name": "Lobby", "rectTransform": {"sizeDelta": [100, 100]}, "components": [{"type": "SkeletonGraphicLobby", "fields": {)") +
           kSkel + R"(, "startingAnimation": "spin", "startingLoop": true, "timeScale": 2,
        "initialSkinName": "default", "initialFlipX": false, "initialFlipY": false, "freeze": false, "unscaledTime": false}}]},
    {"name": "Reel", "rectTransform": {"sizeDelta": [100, 400]}, "components": [
      {"type": "Engine.Animator", "fields": {"m_Controller": {"asset": "Assets/Reel/reel.controller"}}},
      {"type": "CurveSkeletonAnimatorGraphicLobby", "fields": {)" + kSkel + R"(, "angle": 90, "horOffset": 1, "verOffset": 2}}]},
    {"name": "ShaderReel", "rectTransform": {"sizeDelta": [100, 400]}, "components": [
      {"type": "ShaderCurveSkeletonAnimatorGraphicLobby", "fields": {)" + kSkel + R"(, "angle": 60, "depth2D": 0.25, "angleFactor": 3}}]},
    {"name": "Behaviour", "rectTransform": {"sizeDelta": [100, 100]}, "components": [
      {"type": "Engine.SkeletonGraphic", "id": "graphic", "fields": {)" + kSkel + R"(, "startingAnimation": "spin", "startingLoop": true}},
      {"type": "SkeletonBehaviour", "fields": {"Skeleton": {"ref": "graphic"}}}]}
  ]
})";
}

// Writes the fixed sources in SetUp and leaves packing to the tests, which call Pack with a
// skeleton, then Load, and only then use resolve. The refusal test stops after Pack, as it has no
// bundles to open.
struct SkeletonPrefabTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"skel-prefab-src"}, out{"skel-prefab-out"};
    std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
    Corvina::AssetResolver resolve;

    // Rewrites reel.skel on each call, so one test can try several skeletons with the other
    // sources unchanged.
    int Pack(const std::string& skeleton) {
        WriteBytes(src / "reel.skel", skeleton);
        return corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out);
    }
    void SetUp() override {
        // Prefabs name components by type and the chunks use the Lua classes, so registration
        // comes before either is used.
        RegisterAllLua();
        engine::SceneManager::UnloadAll();
        // 8 * 8 pixels of four channels make 256 bytes, all 180. The size matches the 8 by 8 page
        // that the skeleton's atlas declares.
        std::vector<uint8_t> px(8 * 8 * 4, 180);
        auto png = engine::EncodePng(px.data(), 8, 8, 4);
        // The iterator pair keeps the zero bytes of the PNG, where a conversion from a C string
        // would stop at the first one.
        WriteBytes(src / "reel.png", std::string(png.begin(), png.end()));
        WriteBytes(src / "bundles.json", kBundles);
        WriteBytes(src / "lobby.prefab", Prefab());
    }
    // Needs a successful Pack first, as it opens the bundle files from the output folder.
    void Load() {
        // The bundle that "lobby" depends on is opened before it.
        for (const char* name : {"reelart", "lobby"}) bundles.push_back(engine::AssetBundle::LoadFromFile(out / name));
        // A bundle that failed to open ends Load here, before a resolver is built over a null
        // pointer.
        for (auto& b : bundles) ASSERT_TRUE(b);
        resolve = corvina::testing::LiveAssetResolver(bundles, true);
    }
    // Clears the instantiated entry even when an ASSERT cut the test short, so the next test
    // starts without its graphics.
    void TearDown() override { engine::SceneManager::UnloadAll(); }
};

// Follows one skeleton from the packed bundle through the prefab to its mesh, with an
// AnimationCtrller added at run time to drive the updates. The bone height serves as the clock: 10
// + 20t, where t is the animation time within the loop.
TEST_F(SkeletonPrefabTest, LobbySkeletonsFromABundleHoldTheirSkeletonAndDrawWhileTheirControllerRuns) {
    ASSERT_EQ(Pack(kSkeleton), 0) << ReadBytes(out / "pack.log");
    Load();
    auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(resolve("Assets/Reel/lobby.prefab", engine::AssetType::Prefab));
    ASSERT_TRUE(prefab);
    auto data = std::dynamic_pointer_cast<engine::skeleton::SkeletonDataAsset>(resolve("Assets/Reel/reel.skel", engine::AssetType::Any));
    ASSERT_TRUE(data);
    // The asset's name is its file name without folder or extension, and the Lua checks below
    // compare against the same name.
    EXPECT_EQ(data->name, "reel");
    ASSERT_TRUE(data->atlasTexture());
    EXPECT_EQ(data->atlasTexture(), resolve("Assets/Reel/reel.png", engine::AssetType::Any));  // shared with every other user

    auto env = lua::Env::Create();
    // Lua gets a raw pointer; the local shared pointer keeps the prefab alive for the whole test.
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // Reads back the prefab's field values first, then adds the controller to the root and gathers
    // what lies below it. Gather finds three lobby graphics, those of Lobby, Reel and ShaderReel;
    // the plain SkeletonGraphic under "Behaviour" is not counted among them. entry, lobby and ctrl
    // are globals because later chunks and the C++ code use them.
    env->DoChunk(R"(
        entry = Engine.Object.Instantiate(prefab)
        local t = entry.transform
        lobby = t:Find("Lobby"):GetComponent(SkeletonGraphicLobby)
        assert(lobby.skeletonDataAsset.name == "reel" and lobby:IsValid())
        assert(lobby.startingAnimation == "spin" and lobby.startingLoop and lobby.timeScale == 2)
        assert(lobby.initialSkinName == "default" and not lobby.initialFlipX and not lobby.initialFlipY)
        assert(not lobby.freeze and not lobby.unscaledTime and lobby.wasUpdatedAfterInit == false)
        ctrl = entry:AddComponent(AnimationCtrller)
        ctrl:Gather()
        assert(#ctrl.skeletonGraphicLabby == 3 and ctrl.hasNeedFrameUpdate and ctrl._isInited)
        assert(not ctrl:HasIllegalData())
    )", "skeleton prefab", lua::Table());

    // A plain pointer into the instantiated scene, to be used only until UnloadAll below.
    auto* lobby = env->Globals().Get<Corvina::SkeletonGraphicLobby*>("lobby");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->skeleton(), nullptr);
    // A frame of zero length settles the first update, so that the next one starts from animation
    // time 0.
    engine.Frames(1, 0.0);
    engine.Frames(1, 0.25);  // timeScale 2: half way through "spin"
    // A frame of 0.25 at timeScale 2 is 0.5 of animation time, and half of the 20-unit rise adds
    // 10 to the bone's own 10.
    EXPECT_NEAR(lobby->skeleton()->FindBone("b0")->y, 10 + 10, 1e-4);
    const auto& mesh = lobby->canvasRenderer()->mesh();
    // Each of the two slots shows one region, and a region is a quad of four vertices: 2 * 4 = 8.
    EXPECT_EQ(mesh.vertexCount(), 8);  // two region quads
    // The renderer draws with the very texture object the data asset holds, so the comparison is
    // by pointer.
    EXPECT_EQ(lobby->canvasRenderer()->texture(), data->atlasTexture());
    // Paused by its controller, it keeps its pose and mesh.
    env->DoChunk("ctrl:SetEnabled(false)", "pause", lua::Table());
    engine.Frames(2, 0.25);
    EXPECT_NEAR(lobby->skeleton()->FindBone("b0")->y, 20, 1e-4);
    env->DoChunk("ctrl:SetEnabled(true)", "resume", lua::Table());
    engine.Frames(1, 0.125);
    // From 0.5 a frame of 0.125 at timeScale 2 leads to 0.75, where the rise is 0.75 * 20 = 15.
    EXPECT_NEAR(lobby->skeleton()->FindBone("b0")->y, 10 + 15, 1e-4);
    // Lua still refers to the entry and its controller, so the scene is unloaded and a frame is
    // run before the environment is disposed.
    engine::SceneManager::UnloadAll();
    engine.Frames(1, 0.0);
    env->Dispose();
}

// Touches the Lua names of the graphics, the behaviour, the controllers and their registry, with a
// value check where the result is known. The registry takes the same controller twice: a second
// AddUpdate raises ValidCount by one and returns its own index. Removing that index works once,
// then returns false, as does -1. The top symbol has index 1 and height 40, since symbol1 hangs on
// b1, which "spin" never moves.
TEST_F(SkeletonPrefabTest, LuaReachesEveryNameOfTheSkeletonGraphicsBehaviourAndControllers) {
    ASSERT_EQ(Pack(kSkeleton), 0) << ReadBytes(out / "pack.log");
    Load();
    auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(resolve("Assets/Reel/lobby.prefab", engine::AssetType::Prefab));
    ASSERT_TRUE(prefab);
    auto env = lua::Env::Create();
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // Setup is a chunk of its own because frames have to run before the checks. entry and ctrl are
    // globals, as locals would end with this chunk.
    env->DoChunk(R"(
        entry = Engine.Object.Instantiate(prefab)
        ctrl = entry:AddComponent(AnimationCtrller)
        ctrl:Gather()
    )", "setup", lua::Table());
    engine.Frames(1, 0.0);  // the behaviour starts
    // Gives the graphics a step of real time after the start, so the checks do not run on a
    // skeleton that never advanced.
    engine.Frames(1, 0.1);
    // A 400-high rect bent over 90 degrees has the radius 400 / (0.25 * 6.2832) = 254.648. The
    // point at 398 plus verOffset 2 lies 400 along the arc, the full 90 degrees, and so lands at y
    // = radius, z = -radius; horOffset moves x from 0 to 1. For the events, 0.6 passes "stop" at
    // 0.5 once. The next 1.0 ends at 1.6 and passes it again in the second loop, but the callback
    // is gone by then and the count stays 1. Region "wild" starts at 4 of 8 pixels, so u is 0.5.
    env->DoChunk(R"(
        local t = entry.transform
        local near = function(a, b) return math.abs(a - b) < 1e-3 end

        -- The lobby copy.
        local lobby = t:Find("Lobby"):GetComponent(SkeletonGraphicLobby)
        lobby:update()
        lobby:update(0)
        lobby:lateUpdate()
        lobby:Initialize(true)
        assert(lobby.wasUpdatedAfterInit == false)
        lobby.freeze = true
        lobby:lateUpdate()
        assert(lobby.wasUpdatedAfterInit == true)  -- the zero-time update still runs when frozen
        lobby.freeze = false
        lobby.unscaledTime = true
        lobby.timeScale = 1
        lobby:UpdateMesh()
        assert(lobby.Skeleton:FindBone("b1").y == 40)

        -- The vertex-bent lobby reel, driven by its animator.
        local reel = t:Find("Reel"):GetComponent(CurveSkeletonAnimatorGraphicLobby)
        assert(reel.angle == 90 and reel.horOffset == 1 and reel.verOffset == 2)
        reel:update()
        assert(reel.savedRectSize.y == 400)
        reel.usingAngle = 90
        reel:UpdateUsedParam()
        assert(near(reel.radius, 254.6479) and near(reel:GetCyllinderRadiusInCanvasSpace(), 254.6479))
        local p = reel:CanvasToCyllinderVertical(Engine.Vector3.New(0, 398, 0))
        assert(near(p.x, 1) and near(p.y, reel.radius) and near(p.z, -reel.radius))
        local q = reel:CanvasToCurvedCanvas(Engine.Vector3.New(0, -2, 5))
        assert(near(q.y, 0) and near(q.z, 5))

        -- The shader-bent lobby reel.
        local shader = t:Find("ShaderReel"):GetComponent(ShaderCurveSkeletonAnimatorGraphicLobby)
        assert(shader.angle == 60 and shader.depth2D == 0.25 and shader.angleFactor == 3)
        shader.horOffset = 4
        shader.verOffset = 5
        shader:update()
        shader:UpdateUsedParam()
        assert(near(shader.radius, 400 / ((60 / 360) * 6.2831855)))
        assert(near(shader:GetCyllinderRadiusInCanvasSpace(), shader.radius))
        shader:UpdateMaterialParam()
        assert(shader.savedRectSize.x == 100)
        assert(shader._usedMaterial == nil or shader._usedMaterial:GetFloat("_OffsetX") == 4)

        -- The runtime's graphic and the behaviour over it.
        local b = t:Find("Behaviour"):GetComponent(SkeletonBehaviour)
        assert(b.IsInitComplete)
        b.OnInitComplete = nil
        local g = b.Skeleton
        assert(g.skeletonDataAsset.name == "reel" and g:IsValid())
        g:Update(0)
        g:Update()
        g.AnimationState:SetAnimation(1, "spin", false)
        g.AnimationState:AddAnimation(1, "spin", true)
        g.AnimationState:ClearTrack(1)
        local stops = 0
        local onStop = function() stops = stops + 1 end
        b:RegisterCallBack(AnimationEventType.Event, "stop", onStop)
        g.AnimationState:ClearTracks()
        b:PlayAnimation("spin", true)
        b:UpdateSkeleton(0.6)
        assert(stops == 1, "stops " .. stops)
        b:UnregisterCallBack(AnimationEventType.Event, "stop", onStop)
        b:UpdateSkeleton(1.0)
        assert(stops == 1)
        b:ClearAllCallBack()
        assert(b:HasEvent("stop") and not b:HasEvent("spin"))
        local slot = b:GetSlotByName("symbol1")
        assert(slot.name == "symbol1" and slot.attachmentName == "sym")
        assert(b:GetSlotByName("nothing") == nil)
        local region = b:GetAtlasRegionByName("wild")
        assert(region.name == "wild" and region.u == 0.5 and region.width == 4)
        assert(b:GetAtlasRegionByName("nothing") == nil)
        assert(b:GetSlotPositionXByName("symbol1") == 0 and b:GetSlotPositionYByName("symbol1") == 40)
        assert(b:GetTopSymbolViewIndex() == 1 and b:GetTopSymbolY() == 40)
        b:ChangeSlotRegion("symbol0", "wild")
        b.DefaultShader = nil
        assert(b.DefaultShader == nil)

        -- The controllers and their registry.
        local registry = UpdateCollections.GetInstance()
        assert(registry.Enabled)
        local count = registry.Updates.ValidCount
        assert(registry.Updates:Get(ctrl._updateIndexIn) == ctrl)
        assert(registry.LateUpdates.MaxValidIndex >= 1 and registry.Updates.Capacity >= 4)
        local i = registry:AddUpdate(ctrl)
        local j = registry:AddLateUpdate(ctrl)
        assert(registry.Updates.ValidCount == count + 1)
        assert(registry:RemoveUpdate(i) and registry:RemoveLateUpdate(j))
        assert(not registry:RemoveUpdate(i) and not registry:RemoveUpdate(-1))
        ctrl:DisableAll(false)
        assert(ctrl.Enabled == false)
        ctrl:EnableAll(false)
        ctrl:SwitchEnable()
        ctrl:SetEnabled(true)
        ctrl:update()
        ctrl:lateUpdate()
        assert(#ctrl.canvases >= 1 and #ctrl.animators == 1 and #ctrl.animations == 0 and #ctrl.shiningImageLabby == 0)
        assert(not ctrl:HasIllegalData())
    )", "every name", lua::Table());
    // The second chunk leaves the graphics and the controller alive, so they are unloaded while
    // the environment still exists.
    engine::SceneManager::UnloadAll();
    engine.Frames(1, 0.0);
    env->Dispose();
}

// Each broken skeleton must make the packer fail, and its log must name the skeleton asset, so
// that the message leads to the right source.
TEST_F(SkeletonPrefabTest, ThePackerRefusesABrokenSkeletonNamingTheAsset) {
    // In order: two bones that are each other's parent, a slot on a bone that does not exist, and
    // an atlas page whose texture no bundle lists. Each is valid JSON, so the refusal has to come
    // from checking the content.
    const char* broken[] = {
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
        R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nobody"}]})",
        R"({"bones": [{"name": "root"}], "atlas": [{"page": "p", "texture": "Assets/Reel/missing.png", "width": 1, "height": 1}]})",
    };
    for (const char* json : broken) {
        // The skeleton text is printed on failure, because the loop gives no other hint as to
        // which case was accepted.
        EXPECT_NE(Pack(json), 0) << json;
        // Only the prefix with the asset path is compared, which all three cases share; the reason
        // after it differs.
        EXPECT_NE(ReadBytes(out / "pack.log").find("skeleton Assets/Reel/reel.skel: "), std::string::npos) << ReadBytes(out / "pack.log");
    }
}

}  // namespace
