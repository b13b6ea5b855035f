// The download queue (streamed partial files, digest check, move into the cache,
// frames stepped without pacing) from an in-process content server: three 64 MB files
// at once against three `curl -o` processes in parallel, and 1,000 small files
// against one curl process fetching the same 1,000 into files.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "bench/PeerComparison.h"
#include "host/content/DeviceAssetDownloadHelper.h"
#include "host/net/LinkManager.h"
#include "host/util/CoroutineUtil.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/net/WebRequestSystem.h"
#include "tools/corvina-content-server/ContentServer.h"

// Handed to posix_spawnp so that the curl processes get this process's environment.
extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr uint64_t kSize = 64ull << 20;
constexpr int kFiles = 3;
constexpr int kSmallFiles = 1000;
constexpr size_t kSmallSize = 2048;

// Returns the digest as 32 lower-case hex digits. Each snprintf writes two digits and a
// terminator, and the next one overwrites that terminator, so the last byte fills positions 30 and
// 31 and the end mark lands at 32, the last place in hex. The bytes are unsigned, so 0x0a becomes
// "0a" and high values are not sign-extended.
std::string Md5Hex(const std::string& bytes) {
    unsigned char md[16];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_md5(), nullptr);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return hex;
}

// Writes the files to serve, lists them for the queue, starts the server and connects the engine
// to it. On the server a file is called name_md5, while the cache and the lists use the plain
// name.
struct Fixture {
    fs::path dir = fs::path(CORVINA_BINARY_DIR) / "bench-data" / "assets-download";
    fs::path data = dir / "data";
    std::unique_ptr<contentserver::ContentServer> server;
    std::vector<std::string> names, urls;
    std::vector<std::string> smallNames, smallUrlPaths;

    Fixture() {
        // Starts from nothing, so no cached or partly downloaded file of an earlier run can
        // shorten a download.
        fs::remove_all(dir);
        fs::create_directories(dir / "cdn/zzz_assetbundle/package2023");
        fs::create_directories(data / "GameCache");
        std::string list = "[";
        for (int i = 0; i < kSmallFiles; ++i) {
            std::string bytes(kSmallSize, '\0');
            // A cheap pattern that depends on the file's number: byte 2 of file 1 is (62 + 7) &
            // 0xff = 69. The pattern repeats every 256 files, so small0 and small256 have the same
            // bytes and digest and differ only in name.
            for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 31 + i * 7) & 0xff);
            std::string name = "small" + std::to_string(i) + ".bin", md5 = Md5Hex(bytes);
            std::ofstream(dir / "cdn/zzz_assetbundle/package2023" / (name + "_" + md5), std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Every small entry ends in a comma, while the loop over the big files puts one only
            // before its second and later entries. Together they form a valid JSON array as long
            // as there is at least one big file.
            list += "\"" + name + "|" + md5 + "|" + std::to_string(kSmallSize) + "\",";
            smallNames.push_back(name);
            smallUrlPaths.push_back("/zzz_assetbundle/package2023/" + name + "_" + md5);
        }
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(kSize, '\0');
            // The xorshift state must not be zero, or it would stay zero. Adding i gives each file
            // its own bytes, and the same ones in every run.
            uint64_t x = 88172645463325252ull + i;
            for (char& c : bytes) {
                x ^= x << 13; x ^= x >> 7; x ^= x << 17;
                c = static_cast<char>(x);
            }
            std::string name = "file" + std::to_string(i) + ".bin", md5 = Md5Hex(bytes);
            std::ofstream(dir / "cdn/zzz_assetbundle/package2023" / (name + "_" + md5), std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            list += std::string(i ? "," : "") + "\"" + name + "|" + md5 + "|" + std::to_string(kSize) + "\"";
            names.push_back(name);
        }
        std::ofstream(data / "GameCache/innergame_file_list.json") << list << "]";
        std::ofstream(data / "GameCache/outergame_file_list.json") << "[]";
        std::ofstream(data / "GameCache/externalnews_file_list.json") << "[]";
        contentserver::ContentServerOptions options;
        options.root = dir / "cdn";
        server = std::make_unique<contentserver::ContentServer>(options);
        std::string error;
        if (!server->Start(&error)) throw std::runtime_error(error);
        // The address is read only after Start has succeeded. Matching the prefix at position 0
        // leaves out the small files. Directory order is unspecified, so urls may be ordered
        // differently from names, which does no harm because curl's outputs are numbered by
        // position.
        for (auto& e : fs::directory_iterator(dir / "cdn/zzz_assetbundle/package2023"))
            if (e.path().filename().string().rfind("file", 0) == 0)
                urls.push_back(server->baseUrl() + "/zzz_assetbundle/package2023/" + e.path().filename().string());
        engine::Application::Configure(data.string(), data.string(), data.string(), "editor");
        Corvina::LinkManager::Me().RegisterLink(server->baseUrl());
        Corvina::CoroutineUtil::Init(engine::GameObject::Create("root"));
        // Steps the web requests once in each frame, so transfers advance while DownloadWithQueue
        // runs frames.
        engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::EarlyUpdate, [] { engine::WebRequestSystem::Get().Step(); });
    }
};

// The files are generated and the server started on the first call, which both benchmarks make
// before they begin timing.
Fixture& Shared() {
    static Fixture f;
    return f;
}

// Seconds the queue takes for names (each of size bytes); frames counts the frames.
double DownloadWithQueue(Fixture& f, const std::vector<std::string>& names, uint64_t size, std::string* error,
                         long long* frames = nullptr) {
    // Removes the cached copies so that every sample downloads again; this happens before the
    // clock starts.
    for (const auto& n : names) fs::remove(f.data / "GameCache" / n);
    auto start = std::chrono::steady_clock::now();
    Corvina::DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles(names, nullptr, nullptr);
    long long n = 0;
    // Runs frames back to back until the group is done. The loop count is therefore the number of
    // frames the download took.
    for (; !group->HasCompleted(); ++n) engine::PlayerLoop::Get().RunFrame();
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (frames) *frames = n;
    for (const auto& name : names) {
        std::error_code ec;
        // Checked after the time is taken. With an error_code, file_size returns the largest
        // possible value for a missing file, so that case fails the comparison too. The error is
        // only ever set, so one bad sample marks the whole benchmark.
        if (fs::file_size(f.data / "GameCache" / name, ec) != size) *error = "queue download incomplete";
    }
    return t;
}

double DownloadWithCurl(Fixture& f, std::string* error) {
    auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    // Every process is started before any is waited for, which makes the downloads run in
    // parallel.
    for (size_t i = 0; i < f.urls.size(); ++i) {
        std::string out = (f.dir / ("curl" + std::to_string(i) + ".bin")).string();
        // With -f an HTTP error gives a non-zero exit status; without it curl would save the error
        // page and report success.
        const char* argv[] = {"curl", "-s", "-f", "-o", out.c_str(), f.urls[i].c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            *error = "cannot run curl";
            return 0;
        }
        pids.push_back(pid);
    }
    // The order of waiting does not matter: the loop ends when the slowest process has ended, and
    // that sets the time.
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) *error = "curl failed";
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ThreeParallel64MB(benchmark::State& state) {
    Fixture& f = Shared();
    benchpeer::PeerComparison line("3 curl -o processes in parallel", "ms", benchpeer::kNoGoal);
    std::string error;
    benchpeer::TimeInTurn(
        state, line, [&] { DownloadWithQueue(f, f.names, kSize, &error); }, [&] { DownloadWithCurl(f, &error); });
    if (!error.empty()) state.SkipWithError(error.c_str());
    // Ours() is in milliseconds, so 192 MB in 960 ms gives 192 / 960 * 1000 = 200 MB per second.
    // The test avoids a division by zero.
    state.counters["queue_MBps"] = line.Ours() > 0 ? kFiles * (kSize >> 20) / line.Ours() * 1e3 : 0;
}
BENCHMARK(BM_ThreeParallel64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The queue starts at most one download and handles at most one finished request per
// frame, as designed, so small files move at about one a frame: 60 a second in a
// 60 fps loop. Kept; the figure is here to be seen. Frames run unpaced.
void BM_ThousandSmallFiles(benchmark::State& state) {
    Fixture& f = Shared();
    // One curl process, the 1,000 URLs and their output files from a config file.
    const fs::path config = f.dir / "small-curl.cfg";
    {
        // The enclosing block closes the stream, so the whole config is on disk before curl reads
        // it. Each url line is followed by its own output line, which keeps the pairs together.
        std::ofstream cfg(config);
        for (size_t i = 0; i < f.smallUrlPaths.size(); ++i)
            cfg << "url = \"" << f.server->baseUrl() << f.smallUrlPaths[i] << "\"\noutput = \""
                << (f.dir / "curl-small" / f.smallNames[i]).string() << "\"\n";
    }
    benchpeer::PeerComparison line("one curl process for the 1,000", "ms", benchpeer::kNoGoal);
    std::string error;
    long long frames = 0;
    benchpeer::TimeInTurn(
        state, line, [&] { DownloadWithQueue(f, f.smallNames, kSmallSize, &error, &frames); },
        [&] {
            // The config names files in this directory and curl is not told to create it. After
            // the first sample the call finds it there and does nothing.
            fs::create_directories(f.dir / "curl-small");
            if (!benchpeer::RunChild({"curl", "-s", "--fail", "-K", config.string()}).ok) error = "curl failed";
        });
    if (!error.empty()) state.SkipWithError(error.c_str());
    const double perSecond = line.Ours() > 0 ? kSmallFiles / line.Ours() * 1e3 : 0;
    state.counters["files_per_s"] = perSecond;
    // Each queue run overwrites frames, so this describes the last sample: 4,000 frames would give
    // 4 per file.
    state.counters["frames_per_file"] = static_cast<double>(frames) / kSmallFiles;
    // Unpaced frames come quicker than replies, so their count per file says little;
    // by design a file takes at least one frame, so a 60 fps loop moves at most 60 a second.
    char note[160];
    std::snprintf(note, sizeof note, "%.0f files/s unpaced; at most 60 files/s at 60 fps (one file a frame)", perSecond);
    line.Report(state, note);
}
BENCHMARK(BM_ThousandSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
