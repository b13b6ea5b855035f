/*
 * Sends queued HTTP requests one at a time from a coroutine and reports each result to its
 * callback. Request only appends to the queue; crLoopMain takes the front entry, crReq repeats
 * tries with growing waits, and crTryToReq builds, sends and classifies a single try. The outcome
 * travels in the shared HttpRequest, whose code and tryCount decide whether another try follows.
 * Reset drops the queue and starts the loop afresh.
 */
#include "host/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/net/CertHandler.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/LogUtil.h"
#include "host/util/StringFormat.h"
#include "platform/core/Debug.h"
#include "platform/net/DownloadHandlerBuffer.h"
#include "platform/net/UploadHandlerRaw.h"
#include "platform/net/WebRequest.h"

namespace Corvina::NetworkEx {

// Allocated once and never deleted, so no destructor runs at exit while something may still use
// it.
HttpClient& HttpClient::Me() {
    static HttpClient* client = new HttpClient();
    return *client;
}

int32_t HttpClient::Request(HttpMethod method, std::string url, HttpResponseAction resultAction,
                            std::optional<std::map<std::string, std::string>> headers,
                            std::optional<std::vector<int32_t>> bodies, int32_t timeout, int32_t maxTryCount) {
    auto request = std::make_shared<HttpRequest>();
    // The same number is returned, sent as a header and put in the response, so a caller can match
    // them. Reset doesn't restart the count.
    request->RequestId = _idSeed++;
    request->Method = method;
    request->Url = std::move(url);
    request->ResultAction = std::move(resultAction);
    request->Headers = std::move(headers);
    request->Bodies = std::move(bodies);
    request->Timeout = timeout;
    request->MaxTryAcount = maxTryCount;
    _httpRequests.push_back(request);
    return request->RequestId;
}

// The old loop is stopped before the shared state is cleared, so two loops never take from one
// queue.
void HttpClient::Reset() {
    if (_mainLoopCo.IsRunning()) CoroutineUtil::StopCoroutine(_mainLoopCo);
    _mainLoopCo = {};
    // Disarm the request in progress: no callback. A try on the network is abandoned,
    // not aborted: it may still reach the server and finish silently.
    if (_currentProcessingRequest) _currentProcessingRequest->ResultAction = nullptr;
    std::erase_if(_abandoned, [](const auto& w) { return w->isDone(); });
    // An unfinished try is kept here so that it isn't destroyed midway; a later sweep drops it
    // once it is done.
    if (auto web = std::move(_inFlight); web && !web->isDone()) _abandoned.push_back(std::move(web));
    _httpRequests.clear();
    _mainLoopCo = CoroutineUtil::StartCoroutine(crLoopMain());
}

engine::Routine HttpClient::crLoopMain() {
    for (;;) {
        if (_httpRequests.empty()) {
            co_await _waitForEndOfFrame;
            continue;
        }
        std::erase_if(_abandoned, [](const auto& w) { return w->isDone(); });
        std::shared_ptr<HttpRequest> request = _httpRequests.front();
        _httpRequests.pop_front();
        // Lets Reset find the request being worked on and remove its callback.
        _currentProcessingRequest = request;
        co_await crReq(request);
        // Leaves at least one frame between two requests.
        co_await _waitForEndOfFrame;
    }
}

engine::Routine HttpClient::crReq(std::shared_ptr<HttpRequest> request) {
    for (;;) {
        co_await crTryToReq(request);
        // Tested after the try, so a limit of 0 or 1 still sends once.
        if (request->code == RequestCode::Success || request->tryCount >= request->MaxTryAcount) co_return;
        // Seconds to wait, doubling with each try: 2 after the first, 4 after the second, 8 after
        // the third, and 32 from the fifth on.
        double wait = std::clamp(std::pow(2.0, request->tryCount), 2.0, 32.0);
        co_await engine::WaitForSecondsRealtime{wait};
    }
}

std::shared_ptr<engine::WebRequest> HttpClient::BuildWebRequest(const HttpRequest& request) {
    std::shared_ptr<engine::WebRequest> web;
    switch (request.Method) {
    case HttpMethod::Get: web = engine::WebRequest::Get(request.Url); break;
    case HttpMethod::Post:
    case HttpMethod::Put: {
        // A Post or Put without bodies is sent with an empty one.
        std::string body = request.Bodies ? EncodingBodies(*request.Bodies) : std::string();
        web = request.Method == HttpMethod::Post ? engine::WebRequest::Post(request.Url, std::move(body))
                                                 : engine::WebRequest::Put(request.Url, std::move(body));
        break;
    }
    case HttpMethod::Head: web = engine::WebRequest::Head(request.Url); break;
    case HttpMethod::Delete:
        web = engine::WebRequest::Delete(request.Url);
        // Gives the reply a buffer, so that GenerateResp can return its text and bytes.
        web->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>());
        break;
    default:
        // An unknown method value from Lua: sending anything would be a guess.
        return nullptr;
    }
    web->SetCertificateHandler(std::make_unique<CertHandler>());
    web->SetTimeout(request.Timeout);
    if (request.Headers) {
        for (const auto& [name, value] : *request.Headers) {
            // A refused header is only logged; the request still goes out without it.
            if (!web->SetRequestHeader(name, value)) LogUtil::Warn("HttpClient: header refused: " + name);
        }
    }
    web->SetRequestHeader("RequestId", std::to_string(request.RequestId));
    return web;
}

engine::Routine HttpClient::crTryToReq(std::shared_ptr<HttpRequest> request) {
    // Counted before sending, so the limit and the log lines include this try.
    ++request->tryCount;
    std::shared_ptr<engine::WebRequest> web = BuildWebRequest(*request);
    std::string error;
    bool httpError = false;
    bool networkError = false;
    if (web) {
        // Shared with Reset, which can then keep the try alive if it is cut short.
        _inFlight = web;
        co_await engine::WaitForOperation::Of(web->SendWebRequest());
        // Cleared only if it still holds this try, so that another one is never dropped.
        if (_inFlight == web) _inFlight.reset();
        request->code = GetRequestCode(*web);
        error = web->error();
        httpError = web->isHttpError();
        networkError = web->isNetworkError();
    } else {
        // Nothing was sent, but this counts as a failed try like any other.
        request->code = RequestCode::NetworkErr;
        error = "Unknown request method " + std::to_string(static_cast<int>(request->Method));
    }

    if (request->code == RequestCode::Success) {
        // The callback runs on success or on the last failed try; failures in between only log a
        // warning.
        CallBack(*request, true, GenerateResp(*request, web.get()));
    } else if (request->tryCount < request->MaxTryAcount) {
        engine::Debug::LogWarning(
            Format("{0} : {1}, try count: {2}/{3}", request->Url, error, request->tryCount, request->MaxTryAcount));
    } else {
        CallBack(*request, false, GenerateResp(*request, web.get()));
        engine::Debug::LogError(
            Format("{0} : {1} : HttpError {2} : NetworkError {3}", request->Url, error, httpError, networkError));
    }
}

void HttpClient::CallBack(const HttpRequest& request, bool success, std::shared_ptr<HttpResponse> response) {
    // A copy: the callback may reset the client, which clears the request's own.
    HttpResponseAction action = request.ResultAction;
    // Empty when the caller gave none or when Reset disarmed the request.
    if (!action) return;
    try {
        action(success, std::move(response));
    } catch (const std::exception& e) {
        // The queue goes on; the failure is the caller's to see in the log.
        engine::Debug::LogError(Format("HttpClient: callback of request {0} ({1}) failed: {2}", request.RequestId,
                                       request.Url, e.what()));
    }
}

// The order decides: an error mentioning "timeout" gives Timeout even when the network flag is
// also set. An error with neither flag counts as NetworkErr.
RequestCode HttpClient::GetRequestCode(const engine::WebRequest& web) {
    const std::string& error = web.error();
    if (error.empty()) return RequestCode::Success;
    if (error.find("timeout") != std::string::npos) return RequestCode::Timeout;
    if (web.isNetworkError()) return RequestCode::NetworkErr;
    if (web.isHttpError()) return RequestCode::ServerErr;
    return RequestCode::NetworkErr;
}

std::shared_ptr<HttpResponse> HttpClient::GenerateResp(const HttpRequest& request, const engine::WebRequest* web) {
    auto response = std::make_shared<HttpResponse>();
    response->RequestId = request.RequestId;
    response->Code = request.code;
    // A failed request's response carries only its id and code.
    if (request.code != RequestCode::Success || !web) return response;
    const engine::DownloadHandler* body = web->downloadHandler();
    if (body) {
        response->Response = std::string(body->text());
        auto data = body->data();
        response->Bytes = std::vector<uint8_t>(data.begin(), data.end());
    } else {
        // Sets an empty list, so that a success without a body still has Bytes.
        response->Bytes = std::vector<uint8_t>();
    }
    return response;
}

std::string HttpClient::EncodingBodies(const std::vector<int32_t>& bodies) {
    std::string out(bodies.size(), '\0');
    // Keeps the low eight bits of each number: 65 stays 65, 256 becomes 0 and -1 becomes 255.
    for (size_t i = 0; i < bodies.size(); ++i) out[i] = static_cast<char>(static_cast<uint32_t>(bodies[i]) & 0xFF);
    return out;
}

}  // namespace Corvina::NetworkEx
