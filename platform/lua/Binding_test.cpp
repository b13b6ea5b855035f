/*
 * Exercises the binding between C++ and Lua from end to end: argument conversion, boxed engine
 * objects, chunk environments, loaders, disposal and coroutines. Expose fills the shared registry
 * once, and each test gets a new environment and a reset Counter. Most results come back through
 * Lua globals or a caught LuaError, with the C++ state checked beside them. A callback stored in
 * Counter must be dropped before the environment is disposed, because Dispose throws while one is
 * alive.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/lua/LuaRoutine.h"
#include "platform/lua/Registry.h"

namespace lua {
namespace {

struct Counter {
    // Returns one shared instance, so a test can inspect from C++ what a script changed.
    static Counter& Me() {
        static Counter c;
        return c;
    }
    static inline int s_limit = 3;
    int total = 0;
    std::string last;
    int Add(int a, int b) { return total += a + b; }
    std::string Join(const std::string& a, std::optional<std::string> b, int times) {
        std::string s;
        // An absent b contributes "-", so "x" without b and two rounds gives "x-x-".
        for (int i = 0; i < times; ++i) s += a + b.value_or("-");
        return last = s;
    }
    void Later(std::function<void(int)> cb) { pending = std::move(cb); }
    // While this holds a Lua function, the environment cannot be disposed.
    std::function<void(int)> pending;
};

struct Widget : engine::Behaviour {
    int hits = 0;
    void Hit() { ++hits; }
};

enum class Mode { Off = 0, On = 1 };

void Expose() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = Registry::Get();
    // Defaults fill the trailing parameters: {10} stands for b in Add, and {nil, 2} for b and
    // times in Join.
    r.Class<Counter>("Test.Ns.Counter")
        .Static("Me", &Counter::Me)
        .StaticField("s_limit", &Counter::s_limit)
        .Method("Add", &Counter::Add, Defaults{10})
        .Method("Join", &Counter::Join, Defaults{nil, 2})
        .Method("Later", &Counter::Later)
        .Field("total", &Counter::total)
        .Property("doubled", [](Counter& c) { return c.total * 2; });
    r.Class<Widget>("Test.Widget").Method("Hit", &Widget::Hit).Field("hits", &Widget::hits);
    r.Enum("Test.Mode", {{"Off", 0}, {"On", 1}});
}

struct BindingTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<Env> env;
    void SetUp() override {
        Expose();
        // Resets total, last and pending, but not s_limit, which is static and has to be restored
        // by the test that changes it.
        Counter::Me() = Counter{};
        env = Env::Create();
    }
    void TearDown() override {
        // Releases a callback left by the test, since Dispose would otherwise throw here.
        Counter::Me().pending = nullptr;
        // A test may have disposed of its environment already.
        if (env->alive()) env->Dispose();
    }
    void Run(const std::string& code) { env->DoChunk(code, "test", Table()); }
    template <class T> T Global(const char* n) { return env->Globals().Get<T>(n); }
};

TEST_F(BindingTest, StaticsMethodsPropertiesAndDefaults) {
    Run(R"(
        local c = Test.Ns.Counter.Me
        a = c:Add(1, 2)
        b = c:Add(5)           -- trailing default 10
        j1 = c:Join("x")       -- nil optional, default times 2
        j2 = c:Join("x", "y", 1)
        c.total = 100
        d = c.doubled
        lim = Test.Ns.Counter.s_limit
        Test.Ns.Counter.s_limit = 9
        on = Test.Mode.On
        same = (Test.Ns.Counter.Me == c)
    )");
    EXPECT_EQ(Global<int>("a"), 3);
    // The first call leaves total at 3, and the second adds 5 and the default 10, giving 18.
    EXPECT_EQ(Global<int>("b"), 18);
    EXPECT_EQ(Global<std::string>("j1"), "x-x-");
    EXPECT_EQ(Global<std::string>("j2"), "xy");
    // The script sets total to 100 before reading doubled, which is computed on each read.
    EXPECT_EQ(Global<int>("d"), 200);
    EXPECT_EQ(Global<int>("lim"), 3);
    EXPECT_EQ(Counter::s_limit, 9);
    EXPECT_EQ(Global<int>("on"), 1);
    EXPECT_TRUE(Global<bool>("same"));
    // Later tests expect the initial limit, and SetUp does not restore it.
    Counter::s_limit = 3;
}

TEST_F(BindingTest, WrongArgumentTypeNamesClassMethodAndArgument) {
    // Argument numbers leave out self, so the first value after the colon is #1. The call with a
    // dot passes 1 as self and therefore fails on the object, not on an argument. 1e300 is a
    // number but does not fit an int.
    struct Case { const char* code; const char* expect; };
    for (auto c : std::vector<Case>{
             {"Test.Ns.Counter.Me:Add('one', 2)", "Test.Ns.Counter.Add: argument #1 expected number, got string"},
             {"Test.Ns.Counter.Me:Add(1, {})", "Test.Ns.Counter.Add: argument #2 expected number, got table"},
             {"Test.Ns.Counter.Me:Add(1e300, 1)", "Test.Ns.Counter.Add: argument #1 expected number in range"},
             {"Test.Ns.Counter.Me.Add(1, 2)", "Test.Ns.Counter.Add: calling a method on a number value"},
             {"Test.Ns.Counter.Me:Later(5)", "Test.Ns.Counter.Later: argument #1 expected function, got number"},
         }) {
        try {
            Run(c.code);
            ADD_FAILURE() << "no error for " << c.code;
        } catch (const LuaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST_F(BindingTest, EngineObjectReadsNilAfterDestroy) {
    auto* go = engine::GameObject::Create("w");
    auto* w = go->AddComponent<Widget>();
    env->Globals().Set("w", w);
    Run("w:Hit(); w.hits = w.hits + 10");
    // Hit makes it 1, then the script reads that and adds 10.
    EXPECT_EQ(w->hits, 11);
    engine::Object::Destroy(go);
    // Destruction happens within the frame, while the Lua global still holds the box. Using it
    // must raise an error and not reach freed memory.
    engine.Frames(1);
    try {
        Run("w:Hit()");
        ADD_FAILURE();
    } catch (const LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
    }
}

TEST_F(BindingTest, ChunkWithEnvironmentTableKeepsAssignmentsOut) {
    Table sandbox = env->NewTable();
    Table mt = env->NewTable();
    // Reads that miss in the sandbox fall through to the globals, so shared is found, but
    // assignments stay in the sandbox.
    mt.Set("__index", env->Globals());
    sandbox.SetMetatable(mt);
    Run("shared = 5");
    env->DoChunk("x = shared + 1", "sandboxed", sandbox);
    EXPECT_EQ(sandbox.Get<int>("x"), 6);
    // An optional lets a missing global be told apart from a number.
    EXPECT_FALSE(Global<std::optional<int>>("x").has_value());
}

TEST_F(BindingTest, LoadersAskedInOrderAndMayRenameTheChunk) {
    std::vector<std::string> asked;
    env->AddLoader([&](std::string& name) -> std::optional<std::string> {
        asked.push_back("first:" + name);
        // Returning nothing passes the request to the next loader.
        return std::nullopt;
    });
    env->AddLoader([&](std::string& name) -> std::optional<std::string> {
        asked.push_back("second:" + name);
        // The name is taken by reference, so this change becomes the chunk's name and shows up as
        // "@ui/main" in the debug information.
        for (auto& ch : name)
            if (ch == '.') ch = '/';
        return std::string("return debug.getinfo(1, 'S').source");
    });
    Run("src = require('ui.main')");
    EXPECT_EQ(asked, (std::vector<std::string>{"first:ui.main", "second:ui.main"}));
    EXPECT_EQ(Global<std::string>("src"), "@ui/main");
    Run("p, c = package.path, package.cpath");
    EXPECT_EQ(Global<std::string>("p"), "");
    EXPECT_EQ(Global<std::string>("c"), "");
}

TEST_F(BindingTest, DisposeFailsWhileCallbacksLiveAndReportsWhere) {
    Run("Test.Ns.Counter.Me:Later(function(n) got = n end)");
    ASSERT_TRUE(Counter::Me().pending);
    Counter::Me().pending(7);
    EXPECT_EQ(Global<int>("got"), 7);
    try {
        env->Dispose();
        ADD_FAILURE();
    } catch (const DisposeError& e) {
        EXPECT_NE(std::string(e.what()).find("\"test\"]:1"), std::string::npos) << e.what();
    }
    // A failed Dispose leaves the environment running, so it can be tried again once the callback
    // is released.
    EXPECT_TRUE(env->alive());
    Counter::Me().pending = nullptr;
    env->Dispose();
    EXPECT_FALSE(env->alive());
}

TEST_F(BindingTest, StaleHandlesDoNothingAfterRebuild) {
    Run("function f() called = (called or 0) + 1 end; t = {}");
    // Both handles belong to the environment that is disposed of below, and must not reach into
    // its successor.
    Function f = env->Globals().GetFunction("f");
    Table t = env->Globals().Get<Table>("t");
    f.Call();
    env->Dispose();
    env = Env::Create();
    EXPECT_FALSE(f.valid());
    EXPECT_FALSE(t.valid());
    f.Call();  // nothing, no crash
    t.Set("x", 1);
    // The only successful call counted in the old environment, so a value here would mean the
    // stale handle had run in the new one.
    EXPECT_FALSE(Global<std::optional<int>>("called").has_value());
}

TEST_F(BindingTest, LuaErrorFromHostCallCarriesTraceback) {
    Run("function bad() error('kaput') end");
    try {
        env->Globals().GetFunction("bad").Call();
        ADD_FAILURE();
    } catch (const LuaError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("kaput"), std::string::npos);
        EXPECT_NE(m.find("stack traceback:"), std::string::npos);
    }
}

TEST_F(BindingTest, LuaRoutineWaitsAsItYields) {
    // Must come before the coroutine runs, as the script uses Engine.WaitForSecondsRealtime.
    InstallRoutineMarkers(env->L());
    auto* host = engine::GameObject::Create("h")->AddComponent<engine::Behaviour>();
    Run(R"(
        log = {}
        function co()
            log[#log+1] = 'a'
            coroutine.yield()
            log[#log+1] = 'b'
            coroutine.yield(1.0)
            log[#log+1] = 'c'
            coroutine.yield(Engine.WaitForSecondsRealtime(0.5))
            log[#log+1] = 'd'
        end
    )");
    lua_State* L = env->L();
    lua_getglobal(L, "co");
    host->StartCoroutine(RunLuaRoutine(Coroutine(L, -1)));
    lua_pop(L, 1);
    auto count = [&] { return env->Globals().Get<Table>("log").Length(); };
    // Starting the routine runs it at once up to its first yield, which logs 'a'.
    EXPECT_EQ(count(), 1);
    engine.Frames(1, 0.1);
    // A bare yield waits for one frame.
    EXPECT_EQ(count(), 2);
    engine.Frames(9, 0.1);
    // Nine frames of 0.1 make 0.9 seconds, still short of the 1.0 yielded; two more bring it to
    // 1.1 and log 'c'.
    EXPECT_EQ(count(), 2);
    engine.Frames(2, 0.1);
    EXPECT_EQ(count(), 3);
    engine.Frames(6, 0.1);
    // Six frames make 0.6 seconds, past the 0.5 of the last wait.
    EXPECT_EQ(count(), 4);
}

}  // namespace
}  // namespace lua
