// Recompression of a 64 MB bundle from its download form (xz) to its runtime form
// (LZ4 chunks), against `xz -dc | lz4` of the same xz stream, in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/PeerComparison.h"
#include "platform/assets/AssetBundleRecompress.h"
#include "platform/assets/BundleWriter.h"

// Passed to posix_spawnp so that the shell and its tools inherit this process's environment.
extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr size_t kSize = 64u << 20;

// Game-data-like bytes: text and numbers that compress about 4:1 with xz.
std::string Payload() {
    static const char* words[] = {"reel", "spin", "coin", "bonus", "wild", "scatter", "jackpot", "lobby", "payline"};
    std::string out;
    // The loop stops at the first size of at least kSize, so the last round can run over by a
    // word, a number and separators. The 64 spare bytes cover that without a reallocation, and
    // resize cuts the excess off.
    out.reserve(kSize + 64);
    uint32_t x = 2463534242u;
    while (out.size() < kSize) {
        // A fixed, non-zero seed gives the same payload in every run.
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        out += words[x % 9];
        out += ' ';
        // Whether x divides by 3 also depends on x % 9, so numbers follow only the words at 0, 3
        // and 6: reel, bonus and jackpot.
        if (x % 3 == 0) out += std::to_string(x % 1000003) + ",";
        if (x % 11 == 0) out += '\n';
    }
    out.resize(kSize);
    return out;
}

struct Fixture {
    fs::path dir = fs::path(CORVINA_BINARY_DIR) / "bench-data" / "assets-recompress";
    std::string bundle = (dir / "bundle").string();
    std::string xzFile = (dir / "payload.xz").string();
    Fixture() {
        fs::create_directories(dir);
        // Both files are kept between runs, because building and compressing the payload is slow.
        // After a change to the payload or the bundle format the directory must be deleted, or the
        // old files are measured again.
        if (fs::exists(bundle) && fs::exists(xzFile)) return;
        std::string toc, data, out, error;
        engine::bundle::LayOut({{"Assets/Data/payload.bytes", engine::AssetType::Text, Payload()}}, toc, data, &error);
        engine::bundle::EncodeDownloadForm(toc, data, 6, out, &error);
        std::ofstream(bundle, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
        // The peer decodes the very same xz stream (the download form without its header).
        std::ofstream(xzFile, std::ios::binary)
            .write(out.data() + engine::bundle::kHeaderSize, static_cast<std::streamsize>(out.size() - engine::bundle::kHeaderSize));
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// The result is compared as a string, and on any other value the message in text becomes the
// benchmark's error.
double Ours(Fixture& f, std::string* error) {
    std::string out = (f.dir / "runtime").string();
    auto start = std::chrono::steady_clock::now();
    std::string text;
    if (engine::RecompressAssetBundle(f.bundle, out, 0, &text) != "Success") *error = text;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Peer(Fixture& f, std::string* error) {
    // The shell is needed for the pipe, and the single quotes keep paths with spaces in one piece.
    // -f lets lz4 overwrite the output of the previous sample.
    std::string cmd = "xz -dc '" + f.xzFile + "' | lz4 -1 -q -f - '" + (f.dir / "peer.lz4").string() + "'";
    auto start = std::chrono::steady_clock::now();
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        *error = "cannot run sh";
        return 0;
    }
    int status = 0;
    // The shell ends after the pipeline has, so the time covers the whole of decoding, encoding
    // and writing.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) *error = "xz | lz4 failed";
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Recompress64MB(benchmark::State& state) {
    Fixture& f = Shared();
    std::string error;
    benchpeer::PeerComparison line("xz -dc | lz4 -1", "ms", benchpeer::kNoGoal);
    // Both lambdas drop the returned seconds and share one error, so a failure on either side in
    // any sample ends in SkipWithError.
    benchpeer::TimeInTurn(state, line, [&] { Ours(f, &error); }, [&] { Peer(f, &error); });
    if (!error.empty()) state.SkipWithError(error.c_str());
}

BENCHMARK(BM_Recompress64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
