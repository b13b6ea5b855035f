// A 64 MB LZMA-alone stream with its size unknown (as xz writes it): decoding time in
// memory (LzmaUtil::DecompressBytes, a fresh buffer per call) against
// `xz --format=lzma -dc` of the same stream, and the decoder's peak resident memory
// as a fresh process, beside xz's and beside the output plus the dictionary.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "bench/ChildProcess.h"
#include "bench/PeerComparison.h"
#include "bench/packed_lua_common.h"
#include "host/util/LzmaUtil.h"
#include "platform/core/AtomicFile.h"
#include "tools/corvina-pack/LzmaAloneEncoder.h"

namespace {

using namespace packed_lua_bench;

constexpr size_t kSize = size_t{64} << 20;
constexpr double kMiB = 1 << 20;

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
    std::string path = (DataDir() / "script64-unknown-size.lzma").string();
    std::string bytes;
    Stream() {
        if (!engine::ReadWholeFile(path, bytes) || bytes.size() < 13) {
            // The encoder ends the stream with an end marker, so the size field can say
            // "unknown" (all ones) exactly as xz writes it.
            bytes = pack::LzmaAloneEncode(ScriptText());
            for (int i = 5; i < 13; ++i) bytes[i] = '\xff';
            engine::WriteFileAtomic(path, bytes);
        }
    }
    double DictionaryBytes() const {
        uint32_t d = 0;
        for (int i = 4; i >= 1; --i) d = (d << 8) | static_cast<uint8_t>(bytes[i]);
        return d;
    }
};

Stream& Shared() {
    static Stream s;
    return s;
}

void BM_LzmaDecode64MB(benchmark::State& state) {
    Stream& s = Shared();
    std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size());
    benchpeer::PeerComparison line("xz --format=lzma -dc", "ms", benchpeer::kNoGoal);
    bool ok = true;
    benchpeer::TimeInTurn(
        state, line,
        [&] {
            auto out = Corvina::LzmaUtil::DecompressBytes(in);
            ok = ok && out && out->size() == kSize;
        },
        [&] { ok = benchpeer::RunChild({"xz", "--format=lzma", "-dc", s.path}).ok && ok; });
    if (!ok) state.SkipWithError("decoding failed");
    state.counters["compression"] = static_cast<double>(kSize) / static_cast<double>(s.bytes.size());
}
BENCHMARK(BM_LzmaDecode64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// Peak resident bytes the decode adds in a fresh process, in MiB; false on failure.
bool OursPeak(const Stream& s, double& mib) {
    std::string out;
    if (!benchpeer::RunChild({CORVINA_BENCH_HELPER, "lzma", s.path}, &out).ok) return false;
    unsigned long long size = 0;
    long long before = 0, peak = 0;
    if (std::sscanf(out.c_str(), "%llu %lld %lld", &size, &before, &peak) != 3 || size != kSize) return false;
    mib = static_cast<double>(peak - before) / kMiB;
    return true;
}

// Adds one sample of OursPeak to line; false (and the benchmark marked) on failure.
bool AddOursPeak(benchmark::State& state, const Stream& s, benchpeer::PeerComparison& line) {
    double mib = 0;
    if (!OursPeak(s, mib)) {
        state.SkipWithError("decoding failed");
        return false;
    }
    line.AddOurs(mib);
    return true;
}

// xz streams its output to a pipe, so it never holds it: its peak is the dictionary
// and buffers. Ours keeps the whole output in memory, as the callers need it.
void BM_LzmaPeakMemoryBesideXz(benchmark::State& state) {
    Stream& s = Shared();
    benchpeer::PeerComparison line("xz -dc peak RSS (streams, holds no output)", "MiB", benchpeer::kNoGoal);
    for (auto _ : state) {
        if (!AddOursPeak(state, s, line)) break;
        const double xz = benchpeer::PeakResidentBytes({"xz", "--format=lzma", "-dc", s.path});
        if (xz < 0) {
            state.SkipWithError("xz failed");
            break;
        }
        line.AddPeer(xz / kMiB);
    }
    line.Report(state, "ours: decode's peak above the process before it");
}
BENCHMARK(BM_LzmaPeakMemoryBesideXz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Goal: the peak at most 1.5 x (output + dictionary).
void BM_LzmaPeakMemoryBound(benchmark::State& state) {
    Stream& s = Shared();
    benchpeer::PeerComparison line("output + dictionary", "MiB", 1.5);
    for (auto _ : state) {
        if (!AddOursPeak(state, s, line)) break;
        line.AddPeer((static_cast<double>(kSize) + s.DictionaryBytes()) / kMiB);
    }
    state.counters["dictionary_MiB"] = s.DictionaryBytes() / kMiB;
    line.Report(state);
}
BENCHMARK(BM_LzmaPeakMemoryBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
