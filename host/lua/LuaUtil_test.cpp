/*
 * Tests how Init keeps, replaces or gives up the Lua environment and how DoString isolates a
 * script's assignments. Holder is a host singleton that stores a Lua function as a C++ callback,
 * which makes disposal fail on purpose. Each test starts without an environment; teardown clears
 * the callback before dropping the environment and sets the platform back to editor.
 */
#include "host/lua/LuaUtil.h"

#include <gtest/gtest.h>

#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {

struct Holder {
    static Holder& Me() { static Holder h; return h; }
    std::function<void()> cb;
    void Keep(std::function<void()> f) { cb = std::move(f); }
};

// Registers Holder once per process, since the registry outlives each test.
void ExposeHolder() {
    static bool done = false;
    if (done) return;
    done = true;
    lua::Registry::Get().Class<Holder>("Test.Holder").Static("Me", &Holder::Me).Method("Keep", &Holder::Keep);
}

struct LuaUtilTest : ::testing::Test {
    void SetUp() override {
        ExposeHolder();
        LuaUtil::LuaEnv.reset();
    }
    void TearDown() override {
        Holder::Me().cb = nullptr;
        LuaUtil::LuaEnv.reset();
        engine::Application::Configure(".", ".", ".", "editor");
    }
};

TEST_F(LuaUtilTest, InitForceRebuildsAndPlainInitKeeps) {
    LuaUtil::Init(false);
    // This share keeps the disposed environment's object readable for the alive and generation
    // checks.
    auto first = LuaUtil::LuaEnv;
    LuaUtil::Init(false);
    EXPECT_EQ(LuaUtil::LuaEnv, first);
    LuaUtil::Init(true);
    EXPECT_NE(LuaUtil::LuaEnv, first);
    EXPECT_FALSE(first->alive());
    EXPECT_GT(LuaUtil::LuaEnv->generation(), first->generation());
}

TEST_F(LuaUtilTest, DoStringKeepsAssignmentsOutOfTheGlobals) {
    LuaUtil::Init(false);
    LuaUtil::LuaEnv->DoChunk("y = 2", "setup", lua::Table());
    lua::Table t = LuaUtil::DoString("x = 1; z = y", lua::Table(), "Tarvane");
    EXPECT_EQ(t.Get<int>("x"), 1);
    // z is 2 because y is missing from the sandbox and is found in the globals, while x, assigned
    // by the script, stays in the sandbox.
    EXPECT_EQ(t.Get<int>("z"), 2);
    EXPECT_FALSE(LuaUtil::LuaEnv->Globals().Get<std::optional<int>>("x").has_value());
    EXPECT_THROW(LuaUtil::DoString("error('bad')", lua::Table(), "Tarvane"), lua::LuaError);
}

TEST_F(LuaUtilTest, FailedDisposalKeepsTheEditorEnvironmentAndAbandonsOnDevice) {
    struct Case { const char* platform; bool keepsOld; };
    for (auto c : {Case{"editor", true}, Case{"android", false}}) {
        engine::Application::Configure(".", ".", ".", c.platform);
        LuaUtil::LuaEnv.reset();
        LuaUtil::Init(false);
        auto old = LuaUtil::LuaEnv;
        // The chunk is named keeper so that the logged disposal error can be matched to the
        // function stored here.
        old->DoChunk("Test.Holder.Me:Keep(function() end)", "keeper", lua::Table());
        std::vector<std::string> errors;
        int hook = engine::Debug::AddHook([&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
        LuaUtil::Init(true);
        engine::Debug::RemoveHook(hook);
        ASSERT_FALSE(errors.empty()) << c.platform;
        EXPECT_NE(errors[0].find("keeper"), std::string::npos) << errors[0];
        EXPECT_EQ(LuaUtil::LuaEnv == old, c.keepsOld) << c.platform;
        if (!c.keepsOld) {
            EXPECT_TRUE(LuaUtil::LuaEnv->alive());
        }
        // Releases the Lua function before the next case drops this environment.
        Holder::Me().cb = nullptr;
    }
}

}  // namespace
}  // namespace Corvina
