// MD5 of a 256 MB file (SecurityUtil::Md5File) against `openssl md5` on the same file,
// both from the page cache.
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

void BM_SecurityUtilMd5File(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) benchmark::DoNotOptimize(Corvina::SecurityUtil::Md5File(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_OpensslMd5(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) {
        if (!RunQuiet({"openssl", "md5", path})) {
            state.SkipWithError("openssl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_SecurityUtilMd5File)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_OpensslMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
