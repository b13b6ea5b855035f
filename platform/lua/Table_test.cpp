/*
 * Tests calls from C++ to methods of a Lua table, by name and through a Function handle. The
 * fixture runs a chunk that defines mgr, whose methods append to the Lua list calls; a test makes
 * its calls and compares the joined list with the expected text. Other tests check error text,
 * stack height, calls nested in a host function and a table whose Env was disposed.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>

#include "platform/lua/Env.h"

namespace lua {
namespace {

struct CallFixture : ::testing::Test {
    std::shared_ptr<Env> env = Env::Create();
    // Declared after env and so destroyed before it.
    Table mgr;
    std::string nestedError;
    void SetUp() override {
        env->DoChunk(R"(
            calls = {}
            mgr = {}
            function mgr:OnA(x) calls[#calls + 1] = 'A' .. tostring(x) end
            function mgr:OnB(x) calls[#calls + 1] = 'B' .. tostring(x) end
            function mgr:Fail() error('broken on purpose') end
        )", "fixture", Table());
        mgr = env->Globals().Get<Table>("mgr");
    }
    // Joins the log inside Lua and reads it back as one string, such as "A1,B2" after OnA(1) and
    // OnB(2).
    std::string Calls() {
        env->DoChunk("callsText = table.concat(calls, ',')", "read", Table());
        return env->Globals().Get<std::string>("callsText");
    }
};

TEST_F(CallFixture, ByNameCallLooksTheMethodUpAtEveryCall) {
    EXPECT_TRUE(mgr.CallMethodIfExists("OnA", 1));
    // Replaces the function inside the same table, so the handle in mgr still refers to the right
    // object.
    env->DoChunk("function mgr:OnA(x) calls[#calls + 1] = 'new' .. tostring(x) end", "replace", Table());
    EXPECT_TRUE(mgr.CallMethodIfExists("OnA", 2));
    env->DoChunk("mgr.OnA = nil", "remove", Table());
    EXPECT_FALSE(mgr.CallMethodIfExists("OnA", 3));
    // The third call found no method and so added nothing.
    EXPECT_EQ(Calls(), "A1,new2");
}

TEST_F(CallFixture, ByNameCallReadsTheNameTextNotJustItsAddress) {
    // One buffer holding one name, then another: the second call must not reuse the first.
    char name[8] = "OnA";
    EXPECT_TRUE(mgr.CallMethodIfExists(name, 1));
    std::strcpy(name, "OnB");
    EXPECT_TRUE(mgr.CallMethodIfExists(name, 2));
    // No OnC exists, so a lookup keyed on the buffer's address would wrongly call an earlier
    // method here.
    std::strcpy(name, "OnC");
    EXPECT_FALSE(mgr.CallMethodIfExists(name, 3));
    EXPECT_EQ(Calls(), "A1,B2");
}

TEST_F(CallFixture, ManyNamesSharingSlotsAllCallTheirOwnMethod) {
    std::string chunk;
    for (int i = 0; i < 300; ++i)
        chunk += "function mgr:M" + std::to_string(i) + "() calls[#calls + 1] = " + std::to_string(i) + " end\n";
    env->DoChunk(chunk, "many", Table());
    // The names are built before the first call and stay put, so the second round passes the same
    // pointers as the first.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("M" + std::to_string(i));
    std::string expected;
    // The second round repeats the names after 299 others were called in between; the log must
    // then read 0 to 299 twice, in order.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(mgr.CallMethodIfExists(names[i].c_str()));
            expected += (expected.empty() ? "" : ",") + std::to_string(i);
        }
    }
    EXPECT_EQ(Calls(), expected);
}

TEST_F(CallFixture, ErrorsCarryATracebackAndLeaveTheStackAsItWas) {
    lua_State* L = env->L();
    // The height to return to after failed, successful and missing calls alike.
    const int top = lua_gettop(L);
    try {
        mgr.CallMethodIfExists("Fail");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("broken on purpose"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("stack traceback"), std::string::npos);
    }
    EXPECT_EQ(lua_gettop(L), top);
    mgr.CallMethodIfExists("OnA", 1);
    mgr.CallMethodIfExists("Missing");
    EXPECT_EQ(lua_gettop(L), top);
    // Takes the other route to the same error: a Function called with mgr passed explicitly as
    // self.
    Function f = env->Globals().Get<Table>("mgr").GetFunction("Fail");
    EXPECT_THROW(f.Call(mgr), LuaError);
    EXPECT_EQ(lua_gettop(L), top);
}

// A host function Lua calls, which calls back into Lua by name and keeps the error.
int CallFailFromHost(lua_State* L) {
    // Upvalue 1 is the fixture as light userdata; upvalue 2 picks the call through a Function over
    // the call by name.
    auto* self = static_cast<CallFixture*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        if (lua_toboolean(L, lua_upvalueindex(2))) self->env->Globals().Get<Table>("mgr").GetFunction("Fail").Call(self->mgr);
        else self->mgr.CallMethodIfExists("Fail");
    } catch (const LuaError& e) {
        self->nestedError = e.what();
    }
    // The error was caught above, so the chunk that called nest carries on normally.
    return 0;
}

TEST_F(CallFixture, CallsFromInsideAHostFunctionUseTheirOwnHandler) {
    // Inside a host function the first stack slot is its first argument, here a Lua
    // function that must never be taken for the message handler.
    lua_State* L = env->L();
    const int top = lua_gettop(L);
    struct Case { bool byFunction; const char* chunk; };
    // Both routes run with a function in the first slot and with no argument; the last case adds a
    // pcall around the host call.
    for (Case c : {Case{false, "nest(function() trapped = true end)"}, Case{true, "nest(function() trapped = true end)"},
                   Case{false, "nest()"}, Case{true, "nest()"},
                   Case{false, "pcall(function() nest(function() trapped = true end) end)"}}) {
        SCOPED_TRACE(c.chunk);
        // Otherwise text kept from the previous case could satisfy the checks below.
        nestedError.clear();
        lua_pushlightuserdata(L, this);
        lua_pushboolean(L, c.byFunction);
        // The closure takes both upvalues off the stack and lua_setglobal takes the closure,
        // leaving the height at top.
        lua_pushcclosure(L, CallFailFromHost, 2);
        lua_setglobal(L, "nest");
        // Running the argument as a message handler would set trapped to true, which the next
        // check would notice.
        env->DoChunk(std::string("trapped = false; ") + c.chunk, "nest", Table());
        EXPECT_FALSE(env->Globals().Get<bool>("trapped"));
        EXPECT_NE(nestedError.find("broken on purpose"), std::string::npos) << nestedError;
        EXPECT_NE(nestedError.find("stack traceback"), std::string::npos) << nestedError;
        // Back on the base frame the next call still finds the handler there.
        try {
            mgr.CallMethodIfExists("Fail");
            ADD_FAILURE() << "no error";
        } catch (const LuaError& e) {
            EXPECT_NE(std::string(e.what()).find("stack traceback"), std::string::npos);
        }
        EXPECT_EQ(lua_gettop(L), top);
    }
}

TEST_F(CallFixture, StaleTableDoesNothing) {
    // mgr outlives the disposed environment, and a call through it must report false.
    env->Dispose();
    EXPECT_FALSE(mgr.CallMethodIfExists("OnA", 1));
}

}  // namespace
}  // namespace lua
