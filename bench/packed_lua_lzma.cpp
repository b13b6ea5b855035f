// Decoding a 64 MB LZMA-alone stream in memory (LzmaUtil::DecompressBytes, a fresh
// buffer per call) against `xz --format=lzma -dc` on the same stream, output discarded.
// ratio = xz's time / ours (above 1: we are faster); cpu_ratio the same in CPU time.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/packed_lua_common.h"
#include "host/util/LzmaUtil.h"
#include "platform/core/AtomicFile.h"
#include "tools/corvina-pack/LzmaAloneEncoder.h"

namespace {

using namespace packed_lua_bench;

constexpr size_t kSize = size_t{64} << 20;

// Lua-like text: a small vocabulary with random names and numbers. It compresses
// about 3.6:1, worse than real scripts, so decoding is not flattered.
std::string ScriptText() {
    static const char* kWords[] = {"local", "function", "return", "end",  "if",   "then",  "else", "for", "in",
                                   "pairs", "self",     "reel",   "slot", "spin", "coins", "bet",  "win", "nil"};
    std::string text;
    text.reserve(kSize + 256);
    uint64_t x = 0x9e3779b97f4a7c15ull;
    while (text.size() < kSize) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        text += kWords[x % 18];
        text += ' ';
        text += kWords[(x >> 8) % 18];
        text += "_" + std::to_string((x >> 16) % 4096) + " = " + std::to_string((x >> 32) % 100000) + "\n";
    }
    text.resize(kSize);
    return text;
}

struct Stream {
    std::string path = (DataDir() / "script64.lzma").string();
    std::string bytes;
    Stream() {
        if (!engine::ReadWholeFile(path, bytes) || bytes.size() < 13) {
            bytes = pack::LzmaAloneEncode(ScriptText());
            engine::WriteFileAtomic(path, bytes);
        }
    }
};

Stream& Shared() {
    static Stream s;
    return s;
}

// Ours and xz in turn in every iteration, the order alternating, so a busy machine
// slows both alike; CPU times are reported beside wall-clock times.
void BM_LzmaDecode64MB(benchmark::State& state) {
    Stream& s = Shared();
    std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size());
    Cost ours, xz;
    bool ok = true;
    auto runOurs = [&] {
        Measure(ours, [&] {
            auto out = Corvina::LzmaUtil::DecompressBytes(in);
            ok = ok && out && out->size() == kSize;
        });
    };
    auto runXz = [&] { ok = RunQuiet({"xz", "--format=lzma", "-dc", s.path}, xz) && ok; };
    int turn = 0;
    for (auto _ : state) {
        if (turn++ % 2 == 0) {
            runOurs();
            runXz();
        } else {
            runXz();
            runOurs();
        }
        if (!ok) {
            state.SkipWithError("decoding failed");
            break;
        }
    }
    const double mb = static_cast<double>(state.iterations()) * kSize / (1 << 20);
    state.counters["lzmautil_MBps"] = mb / ours.wall;
    state.counters["xz_MBps"] = mb / xz.wall;
    state.counters["ratio"] = xz.wall / ours.wall;
    state.counters["cpu_ratio"] = xz.cpu / ours.cpu;
    state.counters["compression"] = static_cast<double>(kSize) / static_cast<double>(s.bytes.size());
}

BENCHMARK(BM_LzmaDecode64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
