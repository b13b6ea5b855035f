// Boot times of the real executable, process start to the first Lua update (the
// fixture game exits there), and a cold device boot against curl.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "tools/corvina-content-server/CenterRoutes.h"
#include "tools/corvina-content-server/ContentServer.h"
#include "tools/corvina-pack/PackedLuaWriter.h"
#include "host/util/SecurityUtil.h"

namespace fs = std::filesystem;

namespace {

contentserver::ContentServerOptions Options(const std::filesystem::path& root) {
    contentserver::ContentServerOptions o;
    o.root = root;
    return o;
}

fs::path TempDir(const char* tag) {
    std::string t = std::string("/tmp/corvina-bench-") + tag + "-XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    return mkdtemp(buf.data());
}

// Runs argv to completion; returns wall seconds (negative when it failed).
double RunTimed(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -s;
}

void BM_DevelopmentBootToFirstLuaUpdate(benchmark::State& state) {
    fs::path data = TempDir("dev");
    for (auto _ : state) {
        double s = RunTimed({CORVINA_HOST_EXE, "--editor", std::string(BOOT_GAME_DIR), "--data", data.string(),
                             "--log-level", "none", "--frames", "600"});
        if (s < 0) state.SkipWithError("corvina-host did not reach the first Lua update");
        state.SetIterationTime(s < 0 ? -s : s);
    }
    fs::remove_all(data);
}
BENCHMARK(BM_DevelopmentBootToFirstLuaUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

struct Site {
    fs::path dir = TempDir("site");
    std::unique_ptr<contentserver::ContentServer> server;
    std::unique_ptr<contentserver::CenterRoutes> center;
    explicit Site(const fs::path& game) {
        std::string cmd = std::string(CORVINA_PACK_EXE) + " content " + game.string() + " " + dir.string() + " >/dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("corvina-pack content failed");
        server = std::make_unique<contentserver::ContentServer>(Options(dir / "site"));
        center = std::make_unique<contentserver::CenterRoutes>(dir / "site", [this] { return server->baseUrl(); });
        center->AddTo(server->router());
        std::string error;
        if (!server->Start(&error)) throw std::runtime_error(error);
    }
    ~Site() {
        server->Stop();
        fs::remove_all(dir);
    }
    std::vector<std::string> Host(const fs::path& data) const {
        return {CORVINA_HOST_EXE, "--package", (dir / "package").string(), "--data", data.string(),
                "--center", server->baseUrl(), "--log-level", "none", "--frames", "6000"};
    }
};

void BM_WarmDeviceBootToFirstLuaUpdate(benchmark::State& state) {
    Site site(BOOT_GAME_DIR);
    fs::path data = TempDir("warm");
    if (RunTimed(site.Host(data)) < 0) state.SkipWithError("the cold boot that fills the cache failed");
    for (auto _ : state) {
        double s = RunTimed(site.Host(data));
        if (s < 0) state.SkipWithError("warm boot failed");
        state.SetIterationTime(s < 0 ? -s : s);
    }
    fs::remove_all(data);
}
BENCHMARK(BM_WarmDeviceBootToFirstLuaUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A game whose two Lua bundles are about 20 MB each (string data LZMA can't shrink).
fs::path BigGame() {
    fs::path game = TempDir("big");
    fs::copy(BOOT_GAME_DIR, game, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::mt19937_64 rng(7);
    for (const char* sub : {"LuaScript", "InnerLuaScript"}) {
        for (int f = 0; f < 20; ++f) {
            std::string src = "return {\n";
            for (int line = 0; line < 1024; ++line) {
                src += "  \"";
                for (int i = 0; i < 1024; ++i) {
                    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
                    src += alphabet[rng() % 64];
                }
                src += "\",\n";
            }
            src += "}\n";
            engine::WriteFileAtomic((game / sub / ("blob" + std::to_string(f) + ".lua")).string(), src);
        }
    }
    return game;
}

void BM_ColdDeviceBootOfTwo20MBBundles(benchmark::State& state) {
    fs::path game = BigGame();
    Site site(game);
    std::vector<std::string> urls;
    uintmax_t bytes = 0;
    for (auto& e : fs::recursive_directory_iterator(site.dir / "site")) {
        if (e.path().extension() == ".ab") {
            urls.push_back(site.server->baseUrl() + "/" + fs::relative(e.path(), site.dir / "site").string());
            bytes += e.file_size();
        }
    }
    double hostTotal = 0, curlTotal = 0;
    int n = 0;
    for (auto _ : state) {
        fs::path data = TempDir("cold");
        double host = RunTimed(site.Host(data));
        fs::remove_all(data);
        std::vector<std::string> curl = {"/usr/bin/curl", "-s", "--fail"};
        for (auto& u : urls) {
            curl.push_back("-o");
            curl.push_back("/dev/null");
            curl.push_back(u);
        }
        double peer = RunTimed(curl);
        if (host < 0 || peer < 0) state.SkipWithError("a run failed");
        hostTotal += host;
        curlTotal += peer;
        ++n;
        state.SetIterationTime(host);
    }
    state.counters["bundle_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["curl_ms"] = n ? curlTotal / n * 1e3 : 0;
    state.counters["host_over_curl"] = curlTotal > 0 ? hostTotal / curlTotal : 0;
    fs::remove_all(game);
}
BENCHMARK(BM_ColdDeviceBootOfTwo20MBBundles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
