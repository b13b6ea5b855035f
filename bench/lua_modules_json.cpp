// rapidjson.decode / rapidjson.encode against lua-cjson on the same ~1 MB document,
// in the same LuaJIT state.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "bench/PeerComparison.h"
#include "platform/lua/modules/NativeModules.h"

namespace {

// Builds a realistic document in Lua: nested objects, arrays of numbers and strings.
constexpr const char* kSetup = R"(
    local json = require 'rapidjson'
    local cjson = assert(package.loadlib(CJSON_PATH, 'luaopen_cjson'))()
    local seed = 12345
    local function rnd(n) seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n end
    local words = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                   "india", "juliet", "kilo", "lima", "mike", "november", "oscar", "papa"}
    local function word() return words[rnd(#words) + 1] end
    local players = {}
    while true do
        local p = {
            id = 100000 + #players,
            name = word() .. " " .. word(),
            level = rnd(300),
            coins = rnd(2000000000) * 1000 + rnd(1000),
            ratio = rnd(1000000) / 7919,
            vip = rnd(2) == 1,
            tags = {word(), word(), word()},
            wins = {},
            machines = {},
            profile = {country = "US", lang = "en-US", avatar = "https://cdn.example/a/" .. rnd(99999) .. ".png",
                       settings = {sound = rnd(2) == 1, music = rnd(100) / 100, notify = {daily = true, bonus = false}}},
        }
        for i = 1, 12 do p.wins[i] = rnd(100000) * 0.25 end
        for i = 1, 3 do p.machines[i] = {slot = word(), bet = rnd(500) * 10, lines = rnd(50), last = "2024-01-0" .. rnd(9) .. "T12:00:00Z"} end
        players[#players + 1] = p
        if #players % 50 == 0 and #cjson.encode(players) > 1000000 then break end
    end
    doc = {version = 3, server = "lobby-7", players = players, jackpots = {1e6, 2.5e6, 10000000}}
    text = cjson.encode(doc)
    assert(json.decode(text), "rapidjson decodes the document")
    rj_decode, rj_encode = json.decode, json.encode
    cj_decode, cj_encode = cjson.decode, cjson.encode
)";

// Both benchmarks run in this one state. It holds the two libraries and the globals that kSetup
// leaves behind: doc, text and the four codec functions.
struct Fixture {
    lua_State* L = luaL_newstate();
    size_t textSize = 0;

    Fixture() {
        luaL_openlibs(L);
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        // A loader stored in package.preload is what require finds first, so require 'rapidjson'
        // in kSetup runs this linked-in opener and searches for no file.
        lua_pushcfunction(L, lua::modules::OpenRapidJson);
        lua_setfield(L, -2, "rapidjson");
        lua_settop(L, 0);
        // CJSON_PATH has to be set before kSetup runs, because the script passes it to
        // package.loadlib to load lua-cjson.
        lua_pushstring(L, CJSON_MODULE_PATH);
        lua_setglobal(L, "CJSON_PATH");
        // A non-zero result covers syntax errors, runtime errors and failed asserts in the script,
        // with the message left on top of the stack. Nothing can be measured without the document,
        // so the process ends.
        if (luaL_dostring(L, kSetup) != 0) {
            std::fprintf(stderr, "bench setup failed: %s\n", lua_tostring(L, -1));
            std::exit(1);
        }
        lua_getglobal(L, "text");
        // For a string lua_objlen gives the length in bytes. It is above 1,000,000, since the
        // script stops adding players only once their encoding alone passes that size.
        textSize = lua_objlen(L, -1);
        lua_pop(L, 1);
    }
};

// The fixture is built on the first call, so the document is generated once and both benchmarks
// work on the same data.
Fixture& Shared() {
    static Fixture f;
    return f;
}

// Calls the Lua global fn with the global arg and drops the result.
void Call(lua_State* L, const char* fn, const char* arg) {
    lua_getglobal(L, fn);
    lua_getglobal(L, arg);
    // One argument goes in and exactly one result comes out, so after the pop the stack is back at
    // its old height however many runs follow.
    lua_call(L, 1, 1);
    lua_pop(L, 1);
}

// rapidjson against lua-cjson in turn, one document each per sample.
void Compare(benchmark::State& state, const char* ours, const char* peer, const char* arg, const char* peerName) {
    Fixture& f = Shared();
    lua_gc(f.L, LUA_GCCOLLECT, 0);  // start each run from the same heap
    benchpeer::PeerComparison line(peerName, "ms", benchpeer::kNoGoal);
    // Both sides go through Call by global name, so the look-ups and the call overhead weigh
    // equally on each library.
    benchpeer::TimeInTurn(state, line, [&] { Call(f.L, ours, arg); }, [&] { Call(f.L, peer, arg); });
    // Garbage left by the samples is collected here, after the turns, so this collection falls
    // into no sample.
    lua_gc(f.L, LUA_GCCOLLECT, 0);
    state.counters["doc_bytes"] = static_cast<double>(f.textSize);
}

// Decoding reads the JSON string text; encoding walks doc, the table that text was made from.
void BM_Decode(benchmark::State& state) { Compare(state, "rj_decode", "cj_decode", "text", "lua-cjson decode"); }
void BM_Encode(benchmark::State& state) { Compare(state, "rj_encode", "cj_encode", "doc", "lua-cjson encode"); }
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
