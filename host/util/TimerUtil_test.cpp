/*
 * Drives the stopwatch from C++ and then from Lua, moving the test engine's clock by hand so that
 * the elapsed times are exact. Frames are run where the component has to start or a deferred
 * destruction has to take effect, because the static instance changes at those points.
 */
#include "host/util/TimerUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"

namespace Corvina {
void ExposeTimerUtil(lua::Registry& r);
}

namespace Extensions {
namespace {

// Supplies an engine and gathers the warning lines of one test. The hook captures this, so
// TearDown has to remove it before the fixture goes away.
struct TimerUtilTest : ::testing::Test {
    engine::TestEngine engine;
    std::vector<std::string> warnings;
    int hook = -1;
    void SetUp() override {
        hook = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings.push_back(m);
        });
    }
    void TearDown() override { engine::Debug::RemoveHook(hook); }
};

TEST_F(TimerUtilTest, StopwatchStartsStopsResumesAndLogs) {
    EXPECT_EQ(TimerUtil::Me(), nullptr);
    auto* t = engine::GameObject::Create("timer")->AddComponent<TimerUtil>();
    // No frame has run yet, so Start has not been called, but the stopwatch methods can already be
    // used on the component.
    EXPECT_THROW(t->StartWatch(), std::logic_error);  // Init first
    engine.Frames(1);
    EXPECT_EQ(TimerUtil::Me(), t);  // set when it started
    t->Init();
    t->StartWatch();
    engine.clock->Advance(0.0125);
    EXPECT_EQ(t->GetElapsedMilliseconds(), 12.0f);  // whole milliseconds
    t->StopWatch();
    // Time that passes while stopped must not count, so the reading stays at 12.
    engine.clock->Advance(1.0);
    EXPECT_EQ(t->GetElapsedMilliseconds(), 12.0f);
    t->StartWatch();  // resumes
    // The half millisecond cut from the earlier reading is still stored: 12.5 + 500 gives 512.5,
    // logged as 512.
    engine.clock->Advance(0.5);
    t->LogWarning("load");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "load 耗时：512ms");
    t->Init();  // resets
    EXPECT_EQ(t->GetElapsedMilliseconds(), 0.0f);
    t->StartWatch();
    engine.clock->Advance(0.002);
    t->ResetWatch();
    engine.clock->Advance(0.002);
    EXPECT_EQ(t->GetElapsedMilliseconds(), 0.0f);  // reset also stops
    engine::Object::Destroy(t->gameObject());
    engine.Frames(1);
    EXPECT_EQ(TimerUtil::Me(), nullptr);
}

TEST_F(TimerUtilTest, LuaDrivesTheStopwatch) {
    // Keeps the registration to one run per process, even when the test is repeated.
    static bool exposed = false;
    if (!exposed) {
        lua::RegisterEngineLua(lua::Registry::Get());
        Corvina::ExposeTimerUtil(lua::Registry::Get());
        exposed = true;
    }
    auto* t = engine::GameObject::Create("timer")->AddComponent<TimerUtil>();
    // Runs Start, without which Me would still be null when the chunk below reads it.
    engine.Frames(1);
    auto env = lua::Env::Create();
    // t is a Lua global, so the second chunk can go on using it.
    env->DoChunk("t = Extensions.TimerUtil.Me; t:Init(); t:StartWatch()", "timer", lua::Table());
    engine.clock->Advance(0.25);
    env->DoChunk("t:StopWatch(); ms = t:GetElapsedMilliseconds(); t:LogWarning('step')", "timer", lua::Table());
    EXPECT_EQ(env->Globals().Get<double>("ms"), 250.0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "step 耗时：250ms");
    EXPECT_EQ(t->GetElapsedMilliseconds(), 250.0f);
    env->Dispose();
}

}  // namespace
}  // namespace Extensions
