/*
 * Runs the sound bank class from Lua and C++ and compares the calls the audio engine journals with
 * the expected ones. The fixture resets the engine around each test and registers the rig resource
 * that Init needs for its host object. A test then runs Init and reads the journal, the loaded
 * banks or the captured log.
 */
#include "services/sound/SoundBankUtil.h"

#include <gtest/gtest.h>

#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/audio/AudioEngine.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "services/sound/RegisterLua.h"

namespace Corvina {
namespace {

using sdk::audio::AudioEngine;

struct SoundTest : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    std::shared_ptr<lua::Env> env;
    void SetUp() override {
        // The registry outlives a single test, so the classes are exposed once per process, while
        // each test gets an Env of its own.
        static bool exposed = false;
        if (!exposed) {
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterSoundLua(lua::Registry::Get());
        }
        exposed = true;
        AudioEngine::ResetForTests();
        AudioEngine::RegisterAudioRig();
        env = lua::Env::Create();
    }
    void TearDown() override { AudioEngine::ResetForTests(); }
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    // Reduces the journal to operation names in call order, so that one comparison covers both the
    // order and the absence of extra calls.
    std::vector<std::string> Ops() {
        std::vector<std::string> ops;
        for (const auto& c : AudioEngine::Journal().Calls()) ops.push_back(c.op);
        return ops;
    }
};

TEST_F(SoundTest, InitMakesTheAudioRigOnceAndResetsTheEngineLater) {
    // Init calls no initialize itself: the engine starts when the rig is made, and that turns
    // IsInited from false to true.
    Run("before = Corvina.SoundBankUtil.IsInited(); Corvina.SoundBankUtil.Init(); after = Corvina.SoundBankUtil.IsInited()");
    EXPECT_FALSE(env->Globals().Get<bool>("before"));
    EXPECT_TRUE(env->Globals().Get<bool>("after"));
    engine::GameObject* rig = SoundBankUtil::helperRoot();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->name, "AudioRig");
    // A later boot resets the running engine and keeps the same rig across the scene load.
    engine::SceneManager::Register("GameLaunch", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneNow("GameLaunch");
    engine.Frames(1);
    // The engine runs by now, so this call resets it and then returns at the live rig without
    // making another.
    SoundBankUtil::Init();
    EXPECT_EQ(SoundBankUtil::helperRoot(), rig);
    // Two Init calls give one initialize, from the rig, and one reset, from the second call.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"initialize", "reset_sound_engine"}));
    // This is the true that Init passes to ResetSoundEngine.
    EXPECT_EQ(*AudioEngine::Journal().CallsOf("reset_sound_engine")[0].args.Find("is_playing"), sdk::Value(true));
}

TEST_F(SoundTest, BanksLoadAndUnloadUnderTheSameName) {
    SoundBankUtil::Init();
    Run(R"(
        Corvina.SoundBankUtil.LoadBank("Lobby", true, false)
        Corvina.SoundBankUtil.LoadBank("Slots", false, false)
        Corvina.SoundBankUtil.UnloadBank("Lobby")
    )");
    auto loads = AudioEngine::Journal().CallsOf("load_bank");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].args, (sdk::Dict{{"bank", "Lobby.bnk"}, {"decode", true}, {"save_decoded", false}}));
    EXPECT_EQ(*AudioEngine::Journal().CallsOf("unload_bank")[0].args.Find("bank")->AsString(), "Lobby.bnk");
    // Two loads less one unload leave Slots with its single load.
    EXPECT_EQ(AudioEngine::LoadedBanks(), (std::map<std::string, int>{{"Slots.bnk", 1}}));
}

TEST_F(SoundTest, EventsGoToTheTargetOrTheRig) {
    SoundBankUtil::Init();
    // The second call names no target, so the one-argument form runs and posts on the rig.
    Run(R"(
        local reel = Engine.GameObject.New("Reel")
        Corvina.SoundBankUtil.PostEvent("Play_Spin", reel)
        Corvina.SoundBankUtil.PostEvent("Play_Click")
    )");
    auto posts = AudioEngine::Journal().CallsOf("post_event");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(*posts[0].args.Find("object")->AsString(), "Reel");
    EXPECT_EQ(*posts[1].args.Find("event")->AsString(), "Play_Click");
    EXPECT_EQ(*posts[1].args.Find("object")->AsString(), "AudioRig");
}

TEST_F(SoundTest, WithoutTheRigResourceInitSaysSo) {
    // SetUp registered the rig, so it has to be cleared again. The message also depends on
    // helperRoot_ being empty, as a live host would make Init return before the lookup.
    engine::Resources::Clear();
    sdk::testing::LogCapture log;
    SoundBankUtil::Init();
    EXPECT_TRUE(log.Contains("SoundBankUtil: no resource Prefabs/AudioRig"));
}

}  // namespace
}  // namespace Corvina
