// Clips, a controller and a prefab written as readable descriptions, packed by
// corvina-pack into a bundle, loaded as the asset manager loads them (one live object
// per asset), instantiated from Lua and played: the animator's controller and the
// bridge's animator come from the prefab's fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "animation/callbacks/AnimationBehaviour.h"
#include "animation/callbacks/AnimationTransmitor.h"
#include "app/RegisterAll.h"
#include "host/content/AssetObjectFactory.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "tests/support/LiveAssets.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::WriteBytes;
using engine::testing::ReadBytes;

// The prefab sits in "lobby" and reaches the controller in "anim" by path, hence the dependency.
// Intro plays once for 0.5 seconds with coins at 0.1 and 0.2. Its exitTime of 1 means one full
// clip length, so Loop follows at 0.5 seconds; no transition here waits for the Win trigger.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [
      {"name": "anim", "assets": [
        {"path": "Assets/Anim/intro.anim", "json": {"length": 0.5, "events": [
            {"time": 0.1, "functionName": "Coin"}, {"time": 0.2, "functionName": "Coin"}]}},
        {"path": "Assets/Anim/loop.anim", "json": {"length": 0.25, "loop": true}},
        {"path": "Assets/Anim/machine.controller", "json": {
          "parameters": [{"name": "Win", "type": "trigger"}],
          "layers": [{"defaultState": "Intro", "states": [
            {"name": "Intro", "clip": "Assets/Anim/intro.anim", "behaviours": ["CommonStateMachineBehaviour"],
             "transitions": [{"to": "Loop", "exitTime": 1}]},
            {"name": "Loop", "clip": "Assets/Anim/loop.anim", "behaviours": ["CommonStateMachineBehaviour"]}]}]}}]},
      {"name": "lobby", "dependencies": ["anim"], "assets": [
        {"path": "Assets/UI/Lobby/machine.prefab", "file": "machine.prefab"}]}]}]
})";

// An "asset" value names a packed asset by path, a "ref" value another component of this prefab by
// its "id". The transmitter takes a list of animators and the behaviour a single one, and both
// point at the same component.
const char* kMachine = R"({
  "name": "Machine", "id": "root",
  "components": [
    {"type": "Engine.Animator", "id": "animator", "fields": {"m_Controller": {"asset": "Assets/Anim/machine.controller"}}},
    {"type": "AnimationTransmitor", "fields": {"Animators": [{"ref": "animator"}]}},
    {"type": "AnimationBehaviour", "fields": {"Animator": {"ref": "animator"}}}
  ]
})";

// Zero means the bundles were written; a refusal gives another value and leaves its reason in
// pack.log in the output folder.
int Pack(const BundleScratch& src, const BundleScratch& out) {
    return corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out);
}

// Packs and opens both bundles before each test, so a test body starts with a resolver ready to
// use.
struct AnimatorPrefabTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"anim-prefab-src"}, out{"anim-prefab-out"};
    std::shared_ptr<engine::AssetBundle> anim, lobby;
    Corvina::AssetResolver resolve;

    void SetUp() override {
        RegisterAllLua();
        engine::SceneManager::UnloadAll();
        // Both sources must be on disk before Pack runs, because bundles.json names machine.prefab
        // as a file.
        WriteBytes(src / "bundles.json", kBundles);
        WriteBytes(src / "machine.prefab", kMachine);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on bundles that
        // were not packed.
        ASSERT_EQ(Pack(src, out), 0) << ReadBytes(out / "pack.log");
        anim = engine::AssetBundle::LoadFromFile(out / "anim");
        lobby = engine::AssetBundle::LoadFromFile(out / "lobby");
        ASSERT_TRUE(anim && lobby);
        resolve = corvina::testing::LiveAssetResolver({anim, lobby}, true);
    }
    // Runs even when an ASSERT ended the test body early, so no instantiated machine is left in a
    // scene for the next test.
    void TearDown() override { engine::SceneManager::UnloadAll(); }
};

TEST_F(AnimatorPrefabTest, PrefabBuildsTheAnimatorAndBridgeAndLuaHearsThem) {
    // The cast gives null when the path resolves to another class, which the next check catches.
    auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(resolve("Assets/UI/Lobby/machine.prefab", engine::AssetType::Prefab));
    ASSERT_TRUE(prefab);
    auto controller = std::dynamic_pointer_cast<engine::RuntimeAnimatorController>(
        resolve("Assets/Anim/machine.controller", engine::AssetType::AnimatorController));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->layers[0].states[0].motion,
              resolve("Assets/Anim/intro.anim", engine::AssetType::AnimationClip));  // shared, not copied

    auto env = lua::Env::Create();
    // The global is set from a raw pointer typed as the base Object; the shared pointer above
    // keeps the prefab alive while Lua uses it.
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // The callbacks are registered before the first frame runs, so the start of Intro is heard
    // too. Each one appends to the global log, which therefore keeps the order of the calls for
    // the comparison below.
    env->DoChunk(R"(
        log = {}
        machine = Engine.Object.Instantiate(prefab)
        local bridge = machine:GetComponent(AnimationBehaviour)
        local T = AnimationEventType
        bridge:RegisterCallBack(T.Start, "Intro", function() log[#log + 1] = "start Intro" end)
        bridge:RegisterCallBack(T.Event, "Coin", function() log[#log + 1] = "coin" end)
        bridge:RegisterCallBack(T.Complete, "Intro", function() log[#log + 1] = "complete Intro" end)
        bridge:RegisterCallBack(T.Start, "Loop", function() log[#log + 1] = "start Loop" end)
        controllerName = machine:GetComponent(Engine.Animator).runtimeAnimatorController.name
    )", "prefab", lua::Table());
    EXPECT_EQ(env->Globals().Get<std::string>("controllerName"), "machine");
    // The bridge woke with its animator set: the clip now ends with its completion event.
    auto intro = std::dynamic_pointer_cast<engine::AnimationClip>(resolve("Assets/Anim/intro.anim", engine::AssetType::Any));
    ASSERT_TRUE(intro);
    // The bridge changed the clip itself, and resolve returns that same live object. Coin events
    // now call EventCall, yet callbacks are still matched by the name "Coin", as the log below
    // shows.
    EXPECT_EQ(intro->events()->back().functionName, "AnimationComplete");
    EXPECT_EQ((*intro->events())[0].functionName, "EventCall");

    // A frame of zero length lets the default state begin before any clip time passes.
    engine.Frames(1, 0.0);
    engine.Frames(1, 0.25);  // both coins in one frame
    // The first of these frames ends at 0.40, short of the completion event; the second ends at
    // 0.55, past both that event and the exit at 0.5.
    engine.Frames(2, 0.15);  // 0.55: the completion at 0.484, then Loop by exit time
    lua::Table log = env->Globals().Get<lua::Table>("log");
    std::vector<std::string> got;
    // Lua sequences start at 1, so the loop includes Length() itself.
    for (int i = 1; i <= log.Length(); ++i) got.push_back(log.Get<std::string>(i));
    EXPECT_EQ(got, (std::vector<std::string>{"start Intro", "coin", "coin", "complete Intro", "start Loop"}));
    // The bridge holds Lua functions of this environment, so the machine is unloaded and a frame
    // is run before the environment is disposed.
    engine::SceneManager::UnloadAll();
    engine.Frames(1, 0.0);
    env->Dispose();
}

// State "A" plays a clip that no bundle lists, and the packer has to fail with a message naming
// the controller, the state and the clip.
TEST_F(AnimatorPrefabTest, ThePackerRefusesAControllerNamingAMissingClip) {
    // Replaces the description that SetUp packed; machine.prefab stays in the folder but is no
    // longer listed.
    WriteBytes(src / "bundles.json",
          R"({"groups": [{"manifest": "m", "assetIndex": "i.json", "fileList": "f.json", "bundles": [{"name": "x", "assets": [
              {"path": "Assets/Anim/x.controller", "json": {"layers": [{"states": [{"name": "A", "clip": "Assets/Anim/none.anim"}]}]}}]}]}]})");
    // A separate output folder keeps this log apart from the one of the successful pack in SetUp.
    BundleScratch bad{"anim-prefab-bad"};
    EXPECT_NE(Pack(src, bad), 0);
    EXPECT_NE(ReadBytes(bad / "pack.log").find("animator controller Assets/Anim/x.controller: state \"A\" plays the missing clip Assets/Anim/none.anim"),
              std::string::npos)
        << ReadBytes(bad / "pack.log");
}

}  // namespace
