// 256 MB over loopback into a file: our web request (file download handler, the
// request system stepped in an uncapped frame loop) against `curl -o`, both from the
// same in-process content server in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/PeerComparison.h"
#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestSystem.h"
#include "tools/corvina-content-server/ContentServer.h"

// Fetches one 256 MB file from an in-process server, by turns with the engine's web request and
// with a spawned curl process. The fixture creates the file and starts the server on first use.
// Both downloads write to the same output path, so they must run one after the other. They also
// share one error string, which is checked after the turns and marks the benchmark as skipped.
extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr uint64_t kSize = 256ull << 20;

struct Fixture {
    fs::path dir = fs::path(CORVINA_BINARY_DIR) / "bench-data" / "net";
    fs::path out = dir / "out.bin";
    std::unique_ptr<contentserver::ContentServer> server;
    std::string url;

    Fixture() {
        fs::create_directories(dir / "root");
        fs::path big = dir / "root" / "big.bin";
        std::error_code ec;
        // With an error code, file_size returns the largest value for a missing file instead of
        // throwing. A missing or partly written file is therefore regenerated, while one of full
        // size is kept for later runs.
        if (fs::file_size(big, ec) != kSize) {
            std::ofstream f(big, std::ios::binary | std::ios::trunc);
            std::string chunk(1 << 20, '\0');
            // The state must not start at zero, because shifts and xors would then yield zero
            // forever.
            uint64_t x = 88172645463325252ull;
            for (uint64_t done = 0; done < kSize; done += chunk.size()) {
                for (char& c : chunk) {
                    x ^= x << 13; x ^= x >> 7; x ^= x << 17;
                    c = static_cast<char>(x);
                }
                f.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            }
        }
        contentserver::ContentServerOptions options;
        options.root = dir / "root";
        server = std::make_unique<contentserver::ContentServer>(options);
        std::string error;
        if (!server->Start(&error)) throw std::runtime_error(error);
        url = server->baseUrl() + "/big.bin";
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

double DownloadWithWebRequest(Fixture& f, std::string* error) {
    auto start = std::chrono::steady_clock::now();
    engine::WebRequest r(f.url, "GET");
    r.SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(f.out));
    // This call does not wait for the transfer; the loop below steps the request system without a
    // pause until the request is done.
    r.SendWebRequest();
    while (!r.isDone()) engine::WebRequestSystem::Get().Step();
    if (r.result() != engine::WebRequest::Result::Success || r.downloadedBytes() != kSize) *error = r.error();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double DownloadWithCurl(Fixture& f, std::string* error) {
    std::string out = f.out.string();
    auto start = std::chrono::steady_clock::now();
    // With -f an HTTP error status gives a non-zero exit code, so an error reply is not taken for
    // a finished download. The list must end in a null pointer.
    const char* argv[] = {"curl", "-s", "-f", "-o", out.c_str(), f.url.c_str(), nullptr};
    pid_t pid = 0;
    // The program is looked up on PATH, and starting the process counts towards curl's time.
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        *error = "cannot run curl";
        return 0;
    }
    int status = 0;
    // Blocks until curl exits, so the time covers the whole transfer, and reaps the child.
    waitpid(pid, &status, 0);
    // The exit code has meaning only after a normal exit, so death by a signal is tested first and
    // also counts as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) *error = "curl failed";
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Download256MB(benchmark::State& state) {
    Fixture& f = Shared();
    std::string error;
    benchpeer::PeerComparison line("curl -o", "ms", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(state, line, [&] { DownloadWithWebRequest(f, &error); }, [&] { DownloadWithCurl(f, &error); });
    if (!error.empty()) state.SkipWithError(error.c_str());
    // Ours() is in milliseconds per download: 200 ms would give 256 / 200 * 1000 = 1280 MB/s. The
    // test avoids dividing by zero when there is no time.
    state.counters["webrequest_MBps"] = line.Ours() > 0 ? (kSize >> 20) / line.Ours() * 1e3 : 0;
}

// Real time is needed because curl works in another process, whose CPU time this one's clock would
// miss.
BENCHMARK(BM_Download256MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace
