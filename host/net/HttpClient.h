#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/net/HttpMethod.h"
#include "host/net/HttpRequest.h"
#include "host/net/HttpResponse.h"
#include "host/net/RequestCode.h"
#include "platform/core/Routine.h"

namespace engine { class WebRequest; }

namespace Corvina::NetworkEx {

// The host's queued HTTP client for the Lua game. Requests are served one at a
// time, in order, by one routine on the global routine host; failed tries are
// retried after a real-time wait of 2^tries seconds kept between 2 and 32; the
// callback hears the outcome once. Main thread only.
class HttpClient {
public:
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client, created on first use with an empty queue and no serving routine.
    static HttpClient& Me();

    // Queues a request and returns its id (0, 1, 2, ... for the life of the process).
    // Nothing is sent before the serving routine reaches it.
    int32_t Request(HttpMethod method, std::string url, HttpResponseAction resultAction,
                    std::optional<std::map<std::string, std::string>> headers = std::nullopt,
                    std::optional<std::vector<int32_t>> bodies = std::nullopt, int32_t timeout = 5,
                    int32_t maxTryCount = 2);
    // Drops the queue, aborts the request in flight without calling it back, and
    // (re)starts the serving routine.
    void Reset();

    // Requests waiting in the queue.
    size_t queuedCount() const { return _httpRequests.size(); }
    // The request taken from the queue last (kept after it finished); may be null.
    const std::shared_ptr<HttpRequest>& currentProcessingRequest() const { return _currentProcessingRequest; }

    // Outcome of a finished web request.
    static RequestCode GetRequestCode(const engine::WebRequest& request);
    // The low 8 bits of each element.
    static std::string EncodingBodies(const std::vector<int32_t>& bodies);

private:
    HttpClient() = default;

    engine::Routine crLoopMain();
    engine::Routine crReq(std::shared_ptr<HttpRequest> request);
    engine::Routine crTryToReq(std::shared_ptr<HttpRequest> request);
    static std::shared_ptr<engine::WebRequest> BuildWebRequest(const HttpRequest& request);
    static std::shared_ptr<HttpResponse> GenerateResp(const HttpRequest& request, const engine::WebRequest* web);
    static void CallBack(const HttpRequest& request, bool success, std::shared_ptr<HttpResponse> response);

    std::deque<std::shared_ptr<HttpRequest>> _httpRequests;   // first in, first out
    std::shared_ptr<HttpRequest> _currentProcessingRequest;
    engine::EndOfFrame _waitForEndOfFrame;                    // reused by every pass
    int32_t _idSeed = 0;
    engine::RoutineHandle _mainLoopCo;                        // empty until the first Reset
    std::shared_ptr<engine::WebRequest> _inFlight;            // the try on the network
    std::vector<std::shared_ptr<engine::WebRequest>> _abandoned;  // tries a reset left to finish
};

}  // namespace Corvina::NetworkEx
