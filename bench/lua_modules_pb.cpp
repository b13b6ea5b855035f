// pb.decode / pb.encode of a ~10 KB message against libprotobuf's generated C++
// parsing and serialization of the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/PeerComparison.h"
#include <lua.hpp>

#include "lua_modules_bench.pb.h"
#include "platform/lua/modules/NativeModules.h"

namespace {

// Times decoding and encoding of one protobuf message by the Lua pb module beside the generated
// C++ class. The message is built from a fixed seed, so its contents repeat from run to run, and
// is serialized once. The fixture hands those bytes to Lua, which decodes them into a table and
// checks that encoding it gives the same bytes back. Both benchmarks share that fixture, so the
// two sides work on the same data.
std::string MakeBatch() {
    benchpb::Batch batch;
    batch.set_machine("golden-dragon-deluxe");
    batch.set_user(81234567890123ULL);
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
        // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. The low bits of
        // such a sequence repeat quickly, so the result drops eight of them. From seed 7 the state
        // becomes 3429651764, shifted 13397077, and next(1000) would return 77.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // The size is tested before each move is added, so the loop ends at 10,240 bytes or a little
    // over.
    while (batch.ByteSizeLong() < 10 * 1024) {
        benchpb::Move* m = batch.add_moves();
        // The new move is already counted, so ids start at 1.
        m->set_id(static_cast<uint32_t>(batch.moves_size()));
        m->set_key("drop-" + std::to_string(next(1000)) + "-lane-" + std::to_string(next(9)));
        // After the shift in next the value is at most 16,777,215. Widening to 64 bits before
        // multiplying keeps the product from overflowing. Draws up to 30,140 give negative seeds:
        // 30,140 * 4096 - 123456789 = -3349.
        m->set_seed(static_cast<int64_t>(next(1u << 30)) * 4096 - 123456789);
        for (int i = 0; i < 16; ++i) {
            benchpb::Point* p = m->add_path();
            p->set_x(static_cast<float>(next(100000)) / 100.0f);
            p->set_y(static_cast<float>(next(100000)) / 100.0f);
        }
        // Hits range from -1000 to 999, so negative integers are encoded too.
        for (int i = 0; i < 12; ++i) m->add_hits(static_cast<int32_t>(next(2000)) - 1000);
        m->set_score(static_cast<double>(next(1000000)) / 3.0);
        m->set_bonus(next(2) == 1);
        m->set_kind(static_cast<benchpb::Kind>(next(3)));
    }
    for (const char* tag : {"season-4", "vip", "ab-test-17"}) batch.add_tags(tag);
    return batch.SerializeAsString();
}

struct Fixture {
    lua_State* L = luaL_newstate();
    // Member initializers run before the constructor body, so the message is ready when the body
    // passes it to Lua.
    std::string bytes = MakeBatch();

    Fixture() {
        luaL_openlibs(L);
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        lua_pushcfunction(L, lua::modules::OpenPb);
        lua_setfield(L, -2, "pb");
        lua_settop(L, 0);
        // The explicit length matters because serialized data may contain zero bytes, which would
        // end a C string early.
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, "bytes");
        lua_pushstring(L, BENCH_PB_DESCRIPTOR);
        lua_setglobal(L, "DESCRIPTOR");
        // The descriptor must be loaded before the type can be used by name. msg, decode and
        // encode are deliberately not local: CallLua finds the functions as globals.
        const char* setup = R"(
            local pb = require 'pb'
            assert(pb.loadfile(DESCRIPTOR))
            msg = assert(pb.decode("benchpb.Batch", bytes))
            assert(pb.encode("benchpb.Batch", msg) == bytes, "Lua encoding matches the C++ bytes")
            decode = function() return pb.decode("benchpb.Batch", bytes) end
            encode = function() return pb.encode("benchpb.Batch", msg) end
        )";
        if (luaL_dostring(L, setup) != 0) {
            std::fprintf(stderr, "bench setup failed: %s\n", lua_tostring(L, -1));
            std::exit(1);
        }
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// Calls the Lua global fn (no arguments) and drops its result.
void CallLua(lua_State* L, const char* fn) {
    lua_getglobal(L, fn);
    lua_call(L, 0, 1);
    lua_pop(L, 1);
}

// Lua pb against C++ libprotobuf in turn, 20 messages each per sample.
void BM_PbDecode(benchmark::State& state) {
    Fixture& f = Shared();
    lua_gc(f.L, LUA_GCCOLLECT, 0);  // start from the same heap
    benchpeer::PeerComparison line("C++ libprotobuf ParseFromString", "us/message", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(
        state, line, [&] { CallLua(f.L, "decode"); },
        [&] {
            // A fresh message for each run makes its allocation and destruction part of the
            // parsing time.
            benchpb::Batch m;
            benchmark::DoNotOptimize(m.ParseFromString(f.bytes));
        },
        20, 1e6);
    state.counters["msg_bytes"] = static_cast<double>(f.bytes.size());
}

void BM_PbEncode(benchmark::State& state) {
    Fixture& f = Shared();
    lua_gc(f.L, LUA_GCCOLLECT, 0);
    benchpb::Batch m;
    // Parsed once before the turns, so the peer's samples hold serialization only, just as Lua
    // encodes a ready-made msg.
    m.ParseFromString(f.bytes);
    benchpeer::PeerComparison line("C++ libprotobuf SerializeToString", "us/message", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(
        state, line, [&] { CallLua(f.L, "encode"); },
        [&] {
            // The string starts empty on each run, so growing its buffer is timed as well.
            std::string out;
            m.SerializeToString(&out);
            benchmark::DoNotOptimize(out.data());
        },
        20, 1e6);
    state.counters["msg_bytes"] = static_cast<double>(f.bytes.size());
}

BENCHMARK(BM_PbDecode)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PbEncode)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
