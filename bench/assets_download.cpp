// Three 64 MB files at once over loopback: the download queue (streamed partial
// files, digest check, move into the cache, frames stepped without pacing) against
// three `curl -o` processes run in parallel, from the same in-process content server
// in the same run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/content/DeviceAssetDownloadHelper.h"
#include "host/net/LinkManager.h"
#include "host/util/CoroutineUtil.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/net/WebRequestSystem.h"
#include "tools/corvina-content-server/ContentServer.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr uint64_t kSize = 64ull << 20;
constexpr int kFiles = 3;

std::string Md5Hex(const std::string& bytes) {
    unsigned char md[16];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_md5(), nullptr);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return hex;
}

struct Fixture {
    fs::path dir = fs::path(CORVINA_BINARY_DIR) / "bench-data" / "assets-download";
    fs::path data = dir / "data";
    std::unique_ptr<contentserver::ContentServer> server;
    std::vector<std::string> names, urls;

    Fixture() {
        fs::remove_all(dir);
        fs::create_directories(dir / "cdn/zzz_assetbundle/package2023");
        fs::create_directories(data / "GameCache");
        std::string list = "[";
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(kSize, '\0');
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
        for (auto& e : fs::directory_iterator(dir / "cdn/zzz_assetbundle/package2023"))
            urls.push_back(server->baseUrl() + "/zzz_assetbundle/package2023/" + e.path().filename().string());
        engine::Application::Configure(data.string(), data.string(), data.string(), "editor");
        Corvina::LinkManager::Me().RegisterLink(server->baseUrl());
        Corvina::CoroutineUtil::Init(engine::GameObject::Create("root"));
        engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::EarlyUpdate, [] { engine::WebRequestSystem::Get().Step(); });
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

double DownloadWithQueue(Fixture& f, std::string* error) {
    for (const auto& n : f.names) fs::remove(f.data / "GameCache" / n);
    auto start = std::chrono::steady_clock::now();
    Corvina::DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles(f.names, nullptr, nullptr);
    while (!group->HasCompleted()) engine::PlayerLoop::Get().RunFrame();
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& n : f.names)
        if (fs::file_size(f.data / "GameCache" / n) != kSize) *error = "queue download incomplete";
    return t;
}

double DownloadWithCurl(Fixture& f, std::string* error) {
    auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    for (size_t i = 0; i < f.urls.size(); ++i) {
        std::string out = (f.dir / ("curl" + std::to_string(i) + ".bin")).string();
        const char* argv[] = {"curl", "-s", "-f", "-o", out.c_str(), f.urls[i].c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            *error = "cannot run curl";
            return 0;
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) *error = "curl failed";
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both in turn in every iteration, so a busy machine slows both alike.
void BM_ThreeParallel64MB(benchmark::State& state) {
    Fixture& f = Shared();
    double ours = 0, curl = 0;
    for (auto _ : state) {
        std::string error;
        ours += DownloadWithQueue(f, &error);
        curl += DownloadWithCurl(f, &error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    double mb = static_cast<double>(state.iterations()) * kSize * kFiles / (1 << 20);
    state.counters["queue_MBps"] = mb / ours;
    state.counters["curl_MBps"] = mb / curl;
    state.counters["ratio"] = curl / ours;
}

BENCHMARK(BM_ThreeParallel64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
