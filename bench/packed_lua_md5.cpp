// MD5 of a 256 MB file from the page cache, each as a fresh process, the way a user
// would run both: SecurityUtil::Md5File (through corvina-bench-helper) against
// `openssl md5` on the same file. Goal: at least openssl's speed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/ChildProcess.h"
#include "bench/PeerComparison.h"
#include "bench/packed_lua_common.h"
#include "host/util/SecurityUtil.h"

namespace {

using namespace packed_lua_bench;

// Both the target length when the file is written and the exact size a file from an earlier run
// must have to be reused.
constexpr uint64_t kSize = uint64_t{256} << 20;

const std::string& BigFile() {
    // The static initialiser runs once per process, so the size check and any writing happen on
    // the first call only.
    static const std::string path = [] {
        std::filesystem::path p = DataDir() / "big256.bin";
        std::error_code ec;
        // With an error code given, file_size returns the largest uintmax_t for a missing file
        // instead of throwing. That never equals kSize, so a missing file and one cut short are
        // both written afresh.
        if (std::filesystem::file_size(p, ec) != kSize) {
            std::ofstream f(p, std::ios::binary | std::ios::trunc);
            std::string chunk(1 << 20, '\0');
            // A fixed, nonzero seed gives the same bytes every time; an xorshift state of zero
            // would stay zero.
            uint64_t x = 88172645463325252ull;
            // The 1 MiB chunk divides kSize exactly, so 256 writes end at the size checked above.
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

void BM_Md5File256MB(benchmark::State& state) {
    const std::string& path = BigFile();
    const std::string expected = Corvina::SecurityUtil::Md5File(path);  // also warms the page cache
    benchpeer::PeerComparison line("openssl md5 (fresh processes)", "ms", 1.0);
    std::vector<double> oursCpu, peerCpu;
    bool ok = true;
    auto ours = [&] {
        std::string out;
        benchpeer::ChildCost c = benchpeer::RunChild({CORVINA_BENCH_HELPER, "md5", path}, &out);
        // A prefix test, since the helper's output may carry more after the digest, such as a
        // newline.
        ok = ok && c.ok && out.rfind(expected, 0) == 0;
        line.AddOurs(c.wall * 1e3);
        oursCpu.push_back(c.cpu * 1e3);
    };
    auto peer = [&] {
        benchpeer::ChildCost c = benchpeer::RunChild({"openssl", "md5", path});
        ok = ok && c.ok;
        line.AddPeer(c.wall * 1e3);
        peerCpu.push_back(c.cpu * 1e3);
    };
    benchpeer::InTurn(state, ours, peer);
    if (!ok) state.SkipWithError("a digest failed or differs");
    // Megabytes over milliseconds, times 1,000: a median of 400 ms would give 256 / 400 * 1e3 =
    // 640 MB/s.
    state.counters["ours_MBps"] = line.Ours() > 0 ? (kSize >> 20) / line.Ours() * 1e3 : 0;
    state.counters["cpu_ratio"] = benchpeer::Median(peerCpu) > 0 ? benchpeer::Median(oursCpu) / benchpeer::Median(peerCpu) : 0;
    line.Report(state);
}

BENCHMARK(BM_Md5File256MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
