// Decoding a 64 MB LZMA-alone stream in memory (LzmaUtil::DecompressBytes, a fresh
// buffer per call) against `xz --format=lzma -dc` on the same stream, output discarded.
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

void BM_LzmaUtilDecompressBytes(benchmark::State& state) {
    Stream& s = Shared();
    std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size());
    for (auto _ : state) {
        auto out = Corvina::LzmaUtil::DecompressBytes(in);
        if (!out || out->size() != kSize) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
    state.counters["ratio"] = static_cast<double>(kSize) / static_cast<double>(s.bytes.size());
}

void BM_XzDecompress(benchmark::State& state) {
    Stream& s = Shared();
    for (auto _ : state) {
        if (!RunQuiet({"xz", "--format=lzma", "-dc", s.path})) {
            state.SkipWithError("xz failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_LzmaUtilDecompressBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_XzDecompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
