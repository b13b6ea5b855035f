/*
 * Checks the callback components against a test engine that steps frames on demand, and LuaPanel's
 * cleanup separately. The fixture gives each component test a new Lua environment with a global
 * list, calls, and a factory, rec, whose functions append a name, the table's id and any extra
 * argument to it. The tests then step frames and compare that list, or a Lua counter, with what
 * they expect.
 */
#include "host/lua/LuaLifeCycle.h"

#include <gtest/gtest.h>

#include "host/lua/LuaPanel.h"
#include "host/lua/LuaUtil.h"
#include "host/lua/RegisterLua.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {

struct LifeCycleTest : ::testing::Test {
    engine::TestEngine engine;
    void SetUp() override {
        static bool once = false;
        // The registry is process-wide while SetUp runs per test, so the types are registered
        // once; the environment itself is rebuilt each time, which drops globals left by an
        // earlier test.
        if (!once) {
            once = true;
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterHostLuaLua(lua::Registry::Get());
        }
        LuaUtil::Init(true);
        engine.Frames(1);  // the first frame has no elapsed time
        Run(R"(
            calls = {}
            function rec(name) return function(t, extra)
                calls[#calls+1] = name .. ':' .. tostring(t and t.id) .. (extra ~= nil and (':' .. tostring(extra)) or '')
            end end
            T = { id = 'T' }
        )");
    }
    void TearDown() override {
        engine::PlayerLoop::Get().ResetForTests();
        LuaUtil::LuaEnv->FullGc();
    }
    void Run(const std::string& code) { LuaUtil::LuaEnv->DoChunk(code, "test", lua::Table()); }
    std::vector<std::string> Calls() {
        return LuaUtil::LuaEnv->Globals().Get<std::vector<std::string>>("calls");
    }
};

TEST_F(LifeCycleTest, ComponentEventToLuaCallTable) {
    Run(R"(
        go = Engine.GameObject.New('g')
        c = go:AddComponent(LuaCommonLifeCycle)
        c:Reset(T, rec('awake'), rec('start'), rec('enable'), nil, rec('destroy'))
        u = go:AddComponent(LuaUpdateLifeCycle);            u:Reset(nil, rec('update'))
        l = go:AddComponent(LuaLateUpdateLifeCycle);        l:Reset(T, rec('late'))
        f = go:AddComponent(LuaFixedUpdateLifeCycle);       f:Reset(T, rec('fixed'))
        p = go:AddComponent(LuaApplicationPauseLifeCycle);  p:Reset(nil, rec('pause'))
        n = go:AddComponent(LuaUpdateLifeCycle);            n:Reset(T, nil)
    )");
    // Awake and OnEnable ran inside AddComponent, before Reset: Lua saw neither.
    EXPECT_TRUE(Calls().empty());
    // One frame of 0.025 s includes one fixed step, which runs after Start and before Update.
    engine.Frames(1, 0.025);
    engine::PlayerLoop::Get().SendPause(true);
    // Destroy is deferred, so update and late appear once more in the next frame before destroy.
    // That frame lasts only 0.001 s and brings no further fixed step.
    Run("go:SetActive(false); go:SetActive(true); Engine.Object.Destroy(go)");
    engine.Frames(1, 0.001);
    std::vector<std::string> expected = {
        "start:T", "fixed:T", "update:nil", "late:T", "pause:nil:true",
        "enable:T",  // disable has no function: ignored
        "update:nil", "late:T", "destroy:T",
    };
    EXPECT_EQ(Calls(), expected);
}

TEST_F(LifeCycleTest, LuaErrorInBridgeIsLoggedAndCalledAgainNextFrame) {
    Run(R"(
        n = 0
        go = Engine.GameObject.New('g')
        go:AddComponent(LuaUpdateLifeCycle):Reset(nil, function() n = n + 1; error('each frame') end)
    )");
    // The counter rises before the error is raised, so 3 proves that the failing function was
    // called in each of the three frames.
    engine.Frames(3);
    EXPECT_EQ(LuaUtil::LuaEnv->Globals().Get<int>("n"), 3);
}

TEST(LuaPanelTest, DestroyEmptiesValuesButKeepsTestFunctionsAndPaths) {
    engine::TestEngine e;
    auto* p = engine::GameObject::Create("panel")->AddComponent<LuaPanel>();
    p->ints.push_back(std::make_shared<LuaPanelInt>(LuaPanelInt{"a", 1}));
    p->strings.push_back(std::make_shared<LuaPanelString>(LuaPanelString{"s", "x"}));
    p->MakeTestFunc("f", lua::Function());
    p->SetRuntimeLuaPath("ui/main");
    EXPECT_EQ(p->luaFilePathRuntime, "Assets/LuaScript/ui/main.lua");
    // This share keeps the C++ object allocated after DestroyImmediate, so the raw pointer p can
    // still be read below.
    auto keep = p->shared_from_this();
    engine::Object::DestroyImmediate(p);
    EXPECT_TRUE(p->ints.empty());
    EXPECT_TRUE(p->strings.empty());
    ASSERT_TRUE(p->testFuncList);
    EXPECT_EQ(p->testFuncList->size(), 1u);
    EXPECT_EQ(p->luaFilePathRuntime, "Assets/LuaScript/ui/main.lua");
}

}  // namespace
}  // namespace Corvina
