// MD5 of a 256 MB file (SecurityUtil::Md5File) against `openssl md5` on the same file,
// both from the page cache. ratio = openssl's time / ours (above 1: we are faster);
// cpu_ratio the same in CPU time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/packed_lua_common.h"
#include "host/util/SecurityUtil.h"

namespace {

using namespace packed_lua_bench;

constexpr uint64_t kSize = uint64_t{256} << 20;

const std::string& BigFile() {
    static const std::string path = [] {
        std::filesystem::path p = DataDir() / "big256.bin";
        std::error_code ec;
        if (std::filesystem::file_size(p, ec) != kSize) {
            std::ofstream f(p, std::ios::binary | std::ios::trunc);
            std::string chunk(1 << 20, '\0');
            uint64_t x = 88172645463325252ull;
            for (uint64_t done = 0; done < kSize; done += chunk.size()) {
                for (char& c : chunk) {
                    x ^= x << 13;
                    x ^= x >> 7;
                    x ^= x << 17;
                    c = static_cast<char>(x);
                }
                f.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            }
        }
        return p.string();
    }();
    return path;
}

// Ours and openssl in turn in every iteration, the order alternating, so a busy
// machine slows both alike; CPU times are reported beside wall-clock times.
void BM_Md5File256MB(benchmark::State& state) {
    const std::string& path = BigFile();
    Cost ours, openssl;
    bool ok = true;
    auto runOurs = [&] { Measure(ours, [&] { ok = Corvina::SecurityUtil::Md5File(path).size() == 32 && ok; }); };
    auto runOpenssl = [&] { ok = RunQuiet({"openssl", "md5", path}, openssl) && ok; };
    int turn = 0;
    for (auto _ : state) {
        if (turn++ % 2 == 0) {
            runOurs();
            runOpenssl();
        } else {
            runOpenssl();
            runOurs();
        }
        if (!ok) {
            state.SkipWithError("digest failed");
            break;
        }
    }
    const double mb = static_cast<double>(state.iterations()) * kSize / (1 << 20);
    state.counters["md5file_MBps"] = mb / ours.wall;
    state.counters["openssl_MBps"] = mb / openssl.wall;
    state.counters["ratio"] = openssl.wall / ours.wall;
    state.counters["cpu_ratio"] = openssl.cpu / ours.cpu;
}

BENCHMARK(BM_Md5File256MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
