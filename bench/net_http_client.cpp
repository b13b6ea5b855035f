// 1,000 small GETs on loopback through HttpClient, frames uncapped, against the
// same GETs through plain libcurl (a multi handle, reused connections) with as many
// in flight at once: the network and server alone, with the same overlap. The
// difference per request is the host's cost.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/PeerComparison.h"
#include "host/net/HttpClient.h"
#include "platform/core/AtomicFile.h"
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

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// n GETs of url through HttpClient at once, frames run until all are answered (added
// to frames); false when one failed.
bool RequestAll(const std::string& url, int n, long long& frames) {
    int done = 0, failed = 0;
    for (int i = 0; i < n; ++i) {
        HttpClient::Me().Request(HttpMethod::Get, url, [&](bool good, std::shared_ptr<HttpResponse>) {
            ++done;
            if (!good) ++failed;
        });
    }
    while (done < n) {
        engine::PlayerLoop::Get().RunFrame();
        ++frames;
    }
    return failed == 0;
}

// n GETs of url through one libcurl multi handle, all in flight at once, each easy
// handle reused (and its connection kept) from one batch to the next.
class PlainCurlBatch {
public:
    PlainCurlBatch(const std::string& url, int n) : multi_(curl_multi_init()) {
        for (int i = 0; i < n; ++i) {
            CURL* e = curl_easy_init();
            curl_easy_setopt(e, CURLOPT_URL, url.c_str());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Discard);
            easy_.push_back(e);
        }
    }
    ~PlainCurlBatch() {
        for (CURL* e : easy_) curl_easy_cleanup(e);
        curl_multi_cleanup(multi_);
    }
    // Runs the batch; false when a request failed.
    bool Run() {
        for (CURL* e : easy_) curl_multi_add_handle(multi_, e);
        int running = 0;
        bool ok = true;
        do {
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* m = curl_multi_info_read(multi_, &queued))
                if (m->msg == CURLMSG_DONE && m->data.result != CURLE_OK) ok = false;
            if (running) curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        } while (running);
        for (CURL* e : easy_) curl_multi_remove_handle(multi_, e);
        return ok;
    }

private:
    CURLM* multi_;
    std::vector<CURL*> easy_;
};

// Both clients take turns in chunks of 50 requests in flight, so a busy machine slows
// both alike; each chunk gives one sample per client.
void BM_HttpClientSmallGets(benchmark::State& state) {
    Fixture& f = Shared();
    constexpr int kChunk = 50;
    benchpeer::PeerComparison line("libcurl multi, 50 in flight", "us/request", benchpeer::kNoGoal);
    std::vector<double> hostCost;  // per request, client minus libcurl, one per chunk
    long long frames = 0;
    PlainCurlBatch plain(f.url, kChunk);
    bool ok = true;
    for (auto _ : state) {
        for (int chunk = 0; chunk < kRequests / kChunk; ++chunk) {
            const double client = benchpeer::SecondsPerRun([&] { ok = RequestAll(f.url, kChunk, frames) && ok; });
            const double peer = benchpeer::SecondsPerRun([&] { ok = plain.Run() && ok; });
            line.AddOurs(client / kChunk * 1e6);
            line.AddPeer(peer / kChunk * 1e6);
            hostCost.push_back((client - peer) / kChunk * 1e6);
        }
    }
    if (!ok) state.SkipWithError("a request failed");
    state.counters["host_cost_us_per_request"] = benchpeer::Median(hostCost);
    state.counters["frames_per_request"] = static_cast<double>(frames) / (static_cast<double>(state.iterations()) * kRequests);
    line.Report(state);
}

BENCHMARK(BM_HttpClientSmallGets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same client path with the network taken out: a file:// URL, read by the
// request system itself, against reading the same file as many times. What remains
// is the host's own cost per request.
void BM_HttpClientHostOnly(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string path = f.fileUrl.substr(7);
    long long frames = 0;
    bool ok = true;
    benchpeer::PeerComparison line("reading the file", "us/request", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(
        state, line,
        [&] { ok = RequestAll(f.fileUrl, kRequests, frames) && ok; },
        [&] {
            std::string text;
            for (int i = 0; i < kRequests; ++i) ok = engine::ReadWholeFile(path, text) && ok;
        },
        1, 1e6 / kRequests);
    if (!ok) state.SkipWithError("a request failed");
    state.counters["frames_per_request"] = static_cast<double>(frames) / (static_cast<double>(state.iterations()) * kRequests);
}

BENCHMARK(BM_HttpClientHostOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
