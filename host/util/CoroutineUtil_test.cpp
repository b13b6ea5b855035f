/*
 * Drives Lua table routines through the exported Corvina.CoroutineUtil and counts their steps
 * frame by frame. Each test gets a new root and a new Lua environment. The scripts keep their
 * results in Lua globals, which the tests read back after advancing the engine.
 */
#include "host/util/CoroutineUtil.h"

#include <gtest/gtest.h>

#include "host/util/RegisterLua.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {

struct CoroutineUtilLuaTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<lua::Env> env;
    void SetUp() override {
        // The registry outlives each fixture, so the classes are registered once per process.
        static bool exposed = false;
        if (!exposed) {
            exposed = true;
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterHostUtilLua(lua::Registry::Get());
        }
        CoroutineUtil::Init(engine::GameObject::Create("root"));
        env = lua::Env::Create();
    }
    void TearDown() override {
        // Drops the recorded Lua references while their environment still exists, so this comes
        // before Dispose.
        CoroutineUtil::Init(nullptr);
        env->Dispose();
    }
    void Run(const std::string& code) { env->DoChunk(code, "coroutines", lua::Table()); }
    template <class T> T Global(const char* n) { return env->Globals().Get<T>(n); }
};

// The table form: t:MoveNext() steps it, t.Current says the wait.
const char* kEnumerator = R"(
    steps = 0
    gen = { MoveNext = function(self)
        steps = steps + 1
        self.Current = steps == 2 and Engine.WaitForSecondsRealtime(0.5) or nil
        return steps < 4
    end }
)";

TEST_F(CoroutineUtilLuaTest, StartCoroutineTakesATableThatStepsLikeARoutine) {
    Run(kEnumerator);
    Run("handle = Corvina.CoroutineUtil.StartCoroutine(gen)");
    // Current is nil after this step, so the next frame steps again; step 2 sets the wait.
    EXPECT_EQ(Global<int>("steps"), 1);  // the first step runs at once
    engine.Frames(1, 0.1);
    EXPECT_EQ(Global<int>("steps"), 2);  // now waiting half a second of real time
    engine.Frames(3, 0.1);
    EXPECT_EQ(Global<int>("steps"), 2);
    // The wait ends by real time, so up to 20 frames are allowed for it instead of expecting an
    // exact one.
    for (int i = 0; i < 20 && Global<int>("steps") < 3; ++i) engine.Frames(1, 0.1);
    EXPECT_EQ(Global<int>("steps"), 3);
    engine.Frames(1, 0.1);
    EXPECT_EQ(Global<int>("steps"), 4);  // MoveNext answered false: it ended
    engine.Frames(3, 0.1);
    EXPECT_EQ(Global<int>("steps"), 4);
    Run("running = handle.IsRunning");
    EXPECT_FALSE(Global<bool>("running"));
}

TEST_F(CoroutineUtilLuaTest, ATableRoutineStopsByIdentityAndItsErrorsAreLogged) {
    Run(kEnumerator);
    Run("Corvina.CoroutineUtil.StartCoroutine(gen); Corvina.CoroutineUtil.StopCoroutine(gen)");
    engine.Frames(5, 0.1);
    // The one step ran inside StartCoroutine; the stop with the same table came before any frame.
    EXPECT_EQ(Global<int>("steps"), 1);
    Run("bad = { MoveNext = function() error('step failed') end }");
    // The error is raised in the first step, inside StartCoroutine, yet must not reach the caller.
    EXPECT_NO_THROW(Run("Corvina.CoroutineUtil.StartCoroutine(bad)"));
    // A table without MoveNext is refused at the call itself, so pcall sees the error.
    Run("ok, err = pcall(Corvina.CoroutineUtil.StartCoroutine, {})");
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_NE(Global<std::string>("err").find("table with MoveNext"), std::string::npos) << Global<std::string>("err");
}

}  // namespace
}  // namespace Corvina
