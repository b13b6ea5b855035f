// 1,000 small GETs on loopback through HttpClient, frames uncapped, against the
// same 1,000 GETs made back to back with one reused libcurl easy handle (the network
// and server alone). The difference per request is the host's cost.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/net/HttpClient.h"
#include "host/util/CoroutineUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/net/WebRequestSystem.h"
#include "tools/corvina-content-server/ContentServer.h"

namespace {
namespace fs = std::filesystem;
using Corvina::NetworkEx::HttpClient;
using Corvina::NetworkEx::HttpMethod;
using Corvina::NetworkEx::HttpResponse;

constexpr int kRequests = 1000;

struct Fixture {
    std::unique_ptr<contentserver::ContentServer> server;
    std::string url;

    Fixture() {
        fs::path root = fs::path(CORVINA_BINARY_DIR) / "bench-data" / "net-http-client";
        fs::create_directories(root);
        std::ofstream(root / "small.json") << R"({"ok":true,"coins":123456,"note":"a small reply"})";
        contentserver::ContentServerOptions options;
        options.root = root;
        server = std::make_unique<contentserver::ContentServer>(options);
        std::string error;
        if (!server->Start(&error)) throw std::runtime_error(error);
        url = server->baseUrl() + "/small.json";
        engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::EarlyUpdate, [] { engine::WebRequestSystem::Get().Step(); });
        Corvina::CoroutineUtil::Init(engine::GameObject::Create("root"));
        HttpClient::Me().Reset();
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

void BM_HttpClientSmallGets(benchmark::State& state) {
    Fixture& f = Shared();
    double clientSeconds = 0, curlSeconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        int done = 0, failed = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            HttpClient::Me().Request(HttpMethod::Get, f.url, [&](bool ok, std::shared_ptr<HttpResponse>) {
                ++done;
                if (!ok) ++failed;
            });
        }
        while (done < kRequests) {
            engine::PlayerLoop::Get().RunFrame();
            ++frames;
        }
        clientSeconds += SecondsSince(start);
        if (failed) {
            state.SkipWithError("a request failed");
            break;
        }

        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, f.url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl request failed");
        }
        curlSeconds += SecondsSince(start);
        curl_easy_cleanup(easy);
    }
    double n = static_cast<double>(state.iterations()) * kRequests;
    state.counters["httpclient_us_per_request"] = clientSeconds / n * 1e6;
    state.counters["libcurl_us_per_request"] = curlSeconds / n * 1e6;
    state.counters["host_cost_us_per_request"] = (clientSeconds - curlSeconds) / n * 1e6;
    state.counters["frames_per_request"] = static_cast<double>(frames) / n;
}

BENCHMARK(BM_HttpClientSmallGets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
