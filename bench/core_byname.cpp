// The host's by-name call into Lua (look the function up on the bound table, check,
// call with the table and a traceback handler) against a raw lua_pcall that does the
// same look-up (the table from the registry, the field by name) without a handler,
// same state, in alternating batches.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "bench/PeerComparison.h"
#include "platform/lua/Env.h"

namespace {

constexpr int kBatch = 1000;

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
    lua_State* L = f.env->L();
    const int base = lua_gettop(L);
    lua_getglobal(L, "mgr");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // What SlotsGameManager.OnAnyKeyPressed does each frame a key is held.
    auto ours = [&] { f.mgr.CallMethodIfExists("OnAnyKeyPressed"); };
    auto raw = [&] {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_getfield(L, -1, "OnAnyKeyPressed");
        lua_pushvalue(L, -2);
        if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    };
    // The raw call alone (function and table already on the stack), for reference.
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_getfield(L, -1, "OnAnyKeyPressed");
    const int fn = lua_gettop(L), mgr = fn - 1;
    auto bare = [&] {
        lua_pushvalue(L, fn);
        lua_pushvalue(L, mgr);
        if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    };
    benchpeer::PeerComparison line("lua_pcall with the look-up", "ns/call", 1.25);
    std::vector<double> bareSamples;
    benchpeer::InTurn(
        state,
        [&] {
            line.AddOurs(benchpeer::SecondsPerRun(ours, kBatch) * 1e9);
            bareSamples.push_back(benchpeer::SecondsPerRun(bare, kBatch) * 1e9);
        },
        [&] { line.AddPeer(benchpeer::SecondsPerRun(raw, kBatch) * 1e9); });
    lua_settop(L, base);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    state.counters["bare_pcall_ns"] = benchpeer::Median(bareSamples);
    line.Report(state);
}
BENCHMARK(BM_ByNameCall)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
