// The host's by-name call into Lua (look the function up on the bound table, check,
// call with the table) against a raw lua_pcall of the same function, same state.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "platform/lua/Env.h"

namespace {

struct Fixture {
    std::shared_ptr<lua::Env> env = lua::Env::Create();
    lua::Table mgr;
    Fixture() {
        env->DoChunk("mgr = { n = 0 }; function mgr:OnAnyKeyPressed() self.n = self.n + 1 end", "bench", lua::Table());
        mgr = env->Globals().Get<lua::Table>("mgr");
    }
};

void BM_ByNameCall(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // What SlotsGameManager.OnAnyKeyPressed does each frame a key is held.
        f.mgr.CallMethodIfExists("OnAnyKeyPressed");
    }
}
BENCHMARK(BM_ByNameCall);

void BM_RawPcall(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.env->L();
    lua_getglobal(L, "mgr");
    int mgr = lua_gettop(L);
    lua_getfield(L, mgr, "OnAnyKeyPressed");
    int fn = lua_gettop(L);
    for (auto _ : state) {
        lua_pushvalue(L, fn);
        lua_pushvalue(L, mgr);
        if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    }
    lua_settop(L, 0);
}
BENCHMARK(BM_RawPcall);

// The same raw call with the look-up the by-name call must do (the table from the
// registry, the field by name), to separate what the look-up itself costs.
void BM_RawLookupAndPcall(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.env->L();
    lua_getglobal(L, "mgr");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_getfield(L, -1, "OnAnyKeyPressed");
        lua_pushvalue(L, -2);
        if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}
BENCHMARK(BM_RawLookupAndPcall);

}  // namespace

BENCHMARK_MAIN();
