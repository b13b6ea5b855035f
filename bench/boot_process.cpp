// Boot times of the real executable, process start to the first Lua update (the
// fixture game exits there): development and warm device boots beside the floor of
// their work, and a cold device boot against curl writing both bundles plus
// `openssl md5` of both.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "bench/PeerComparison.h"
#include "platform/core/AtomicFile.h"
#include "tools/corvina-content-server/CenterRoutes.h"
#include "tools/corvina-content-server/ContentServer.h"
#include "tools/corvina-pack/PackedLuaWriter.h"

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

// Peer: starting a process that does nothing, the floor of any boot.
void BM_DevelopmentBootToFirstLuaUpdate(benchmark::State& state) {
    fs::path data = TempDir("dev");
    benchpeer::PeerComparison line("/bin/true (process start)", "ms", benchpeer::kNoGoal);
    bool ok = true;
    benchpeer::TimeInTurn(
        state, line,
        [&] {
            ok = benchpeer::RunChild({CORVINA_HOST_EXE, "--editor", std::string(BOOT_GAME_DIR), "--data", data.string(),
                                      "--log-level", "none", "--frames", "600"})
                     .ok &&
                 ok;
        },
        [&] { ok = benchpeer::RunChild({"/bin/true"}).ok && ok; });
    if (!ok) state.SkipWithError("corvina-host did not reach the first Lua update");
    fs::remove_all(data);
}
BENCHMARK(BM_DevelopmentBootToFirstLuaUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
    std::vector<std::string> Host(const fs::path& data, const char* logLevel = "none") const {
        return {CORVINA_HOST_EXE, "--package", (dir / "package").string(), "--data", data.string(),
                "--center", server->baseUrl(), "--log-level", logLevel, "--frames", "6000"};
    }
};

std::vector<fs::path> CachedBundles(const fs::path& data) {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(data))
        if (e.path().extension() == ".ab" && e.path().filename().string().rfind("scriptsk_", 0) == 0) out.push_back(e.path());
    return out;
}

// Peer: `openssl md5` of the two cached bundles, the check a warm boot must make.
void BM_WarmDeviceBootToFirstLuaUpdate(benchmark::State& state) {
    Site site(BOOT_GAME_DIR);
    fs::path data = TempDir("warm");
    if (!benchpeer::RunChild(site.Host(data)).ok) state.SkipWithError("the cold boot that fills the cache failed");
    std::vector<std::string> md5 = {"openssl", "md5"};
    for (auto& p : CachedBundles(data)) md5.push_back(p.string());
    benchpeer::PeerComparison line("openssl md5 of both cached bundles", "ms", benchpeer::kNoGoal);
    bool ok = true;
    benchpeer::TimeInTurn(
        state, line, [&] { ok = benchpeer::RunChild(site.Host(data)).ok && ok; },
        [&] { ok = benchpeer::RunChild(md5).ok && ok; });
    if (!ok) state.SkipWithError("warm boot failed");
    fs::remove_all(data);
}
BENCHMARK(BM_WarmDeviceBootToFirstLuaUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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

// The milliseconds the host's last line says it waited for frame pacing; -1 if absent.
double PacingMs(const std::string& out) {
    const std::string tail = " ms waiting for frame pacing";
    const size_t at = out.rfind(tail);
    if (at == std::string::npos) return -1;
    const size_t start = out.rfind(' ', at - 1);
    return std::stod(out.substr(start + 1, at - start - 1));
}

// Cold boots of two 16 MB bundles beside curl writing both plus `openssl md5` of
// both, the least a cold boot must do. The goal (at most 1.3 x) is on the host's
// time less its frame-pacing waits (frames are 60 a second and each boot step takes
// its own); the full wall time and the waits are reported beside it.
void BM_ColdDeviceBootOfTwo20MBBundles(benchmark::State& state) {
    fs::path game = BigGame();
    Site site(game);
    std::vector<std::string> urls;
    uintmax_t bytes = 0;
    for (auto& e : fs::recursive_directory_iterator(site.dir / "site")) {
        if (e.path().extension() == ".ab" && e.path().filename().string().rfind("scriptsk_", 0) == 0) {
            urls.push_back(site.server->baseUrl() + "/" + fs::relative(e.path(), site.dir / "site").string());
            bytes += e.file_size();
        }
    }
    benchpeer::PeerComparison line("curl writing both + openssl md5 of both", "ms without pacing", 1.3);
    std::vector<double> wall, pacing, cpu;
    bool ok = urls.size() == 2;
    auto ours = [&] {
        fs::path data = TempDir("cold");
        std::string out;
        benchpeer::ChildCost c = benchpeer::RunChild(site.Host(data, "info"), &out);
        const double waited = PacingMs(out);
        ok = ok && c.ok && CachedBundles(data).size() == 2 && waited >= 0;
        line.AddOurs(c.wall * 1e3 - waited);
        wall.push_back(c.wall * 1e3);
        pacing.push_back(waited);
        cpu.push_back(c.cpu * 1e3);
        fs::remove_all(data);
    };
    auto peer = [&] {
        fs::path out = TempDir("curl");
        std::vector<std::string> curl = {"curl", "-s", "--fail"}, md5 = {"openssl", "md5"};
        for (size_t i = 0; i < urls.size(); ++i) {
            std::string file = (out / ("bundle" + std::to_string(i) + ".ab")).string();
            curl.insert(curl.end(), {"-o", file, urls[i]});
            md5.push_back(file);
        }
        benchpeer::ChildCost fetch = benchpeer::RunChild(curl), digest = benchpeer::RunChild(md5);
        ok = ok && fetch.ok && digest.ok;
        line.AddPeer((fetch.wall + digest.wall) * 1e3);
        fs::remove_all(out);
    };
    benchpeer::InTurn(state, ours, peer);
    if (!ok) state.SkipWithError("a run failed");
    state.counters["bundle_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["host_cpu_ms"] = benchpeer::Median(cpu);
    state.counters["host_wall_ms"] = benchpeer::Median(wall);
    state.counters["pacing_ms"] = benchpeer::Median(pacing);
    line.Report(state, "wall " + std::to_string(static_cast<int>(benchpeer::Median(wall))) + " ms, of which " +
                           std::to_string(static_cast<int>(benchpeer::Median(pacing))) + " ms frame-pacing waits");
    fs::remove_all(game);
}
BENCHMARK(BM_ColdDeviceBootOfTwo20MBBundles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace
