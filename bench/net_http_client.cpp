// 1,000 small GETs on loopback through HttpClient, frames uncapped, against the
// same 1,000 GETs made back to back with one reused libcurl easy handle (the network
// and server alone). The difference per request is the host's cost.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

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
    std::string fileUrl;  // the same reply as a local file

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
        fileUrl = "file://" + fs::canonical(root / "small.json").string();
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

// Both clients take turns in chunks, so a busy machine slows both alike.
void BM_HttpClientSmallGets(benchmark::State& state) {
    Fixture& f = Shared();
    constexpr int kChunk = 50;
    double clientSeconds = 0, curlSeconds = 0;
    std::vector<double> chunkCosts;  // per request, client minus libcurl, one per chunk
    long long frames = 0;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, f.url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    for (auto _ : state) {
        for (int chunk = 0; chunk < kRequests / kChunk; ++chunk) {
            int done = 0, failed = 0;
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kChunk; ++i) {
                HttpClient::Me().Request(HttpMethod::Get, f.url, [&](bool ok, std::shared_ptr<HttpResponse>) {
                    ++done;
                    if (!ok) ++failed;
                });
            }
            while (done < kChunk) {
                engine::PlayerLoop::Get().RunFrame();
                ++frames;
            }
            double client = SecondsSince(start);
            clientSeconds += client;
            if (failed) state.SkipWithError("a request failed");

            start = std::chrono::steady_clock::now();
            for (int i = 0; i < kChunk; ++i) {
                if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl request failed");
            }
            double plain = SecondsSince(start);
            curlSeconds += plain;
            chunkCosts.push_back((client - plain) / kChunk);
        }
    }
    curl_easy_cleanup(easy);
    double n = static_cast<double>(state.iterations()) * kRequests;
    state.counters["httpclient_us_per_request"] = clientSeconds / n * 1e6;
    state.counters["libcurl_us_per_request"] = curlSeconds / n * 1e6;
    // The median of the paired chunks resists the load spikes of a shared machine.
    std::nth_element(chunkCosts.begin(), chunkCosts.begin() + chunkCosts.size() / 2, chunkCosts.end());
    state.counters["host_cost_us_per_request"] = chunkCosts.empty() ? 0 : chunkCosts[chunkCosts.size() / 2] * 1e6;
    state.counters["frames_per_request"] = static_cast<double>(frames) / n;
}

BENCHMARK(BM_HttpClientSmallGets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same client path with the network taken out: a file:// URL, read by the
// request system itself. What remains is the host's own cost per request.
void BM_HttpClientHostOnly(benchmark::State& state) {
    Fixture& f = Shared();
    long long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        int done = 0, failed = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            HttpClient::Me().Request(HttpMethod::Get, f.fileUrl, [&](bool ok, std::shared_ptr<HttpResponse>) {
                ++done;
                if (!ok) ++failed;
            });
        }
        while (done < kRequests) {
            engine::PlayerLoop::Get().RunFrame();
            ++frames;
        }
        seconds += SecondsSince(start);
        if (failed) state.SkipWithError("a request failed");
    }
    double n = static_cast<double>(state.iterations()) * kRequests;
    state.counters["frames_per_request"] = static_cast<double>(frames) / n;
    state.counters["us_per_request"] = seconds / n * 1e6;
}

BENCHMARK(BM_HttpClientHostOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
