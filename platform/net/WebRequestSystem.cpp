/*
 * Drives the requests over one libcurl multi handle and hands out their completions. Step moves
 * socket transfers on, passes libcurl's finished messages back to their requests, then steps file
 * reads and stall checks, and last delivers the finished queue. Pump does just the socket part
 * while the frame loop is idle and leaves the rest to Step. Both share stepping_, so neither runs
 * inside the other or inside a callback that Step delivers. The lists hold plain pointers, so a
 * request has to leave them through Forget before it dies.
 */
#include "platform/net/WebRequestSystem.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"
#include "platform/net/WebRequest.h"

namespace engine {

WebRequestSystem::WebRequestSystem() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

WebRequestSystem& WebRequestSystem::Get() {
    // Never destroyed: requests held by other singletons may outlive static teardown.
    static WebRequestSystem* system = new WebRequestSystem();
    return *system;
}

void WebRequestSystem::AddRunning(WebRequest* request) {
    request->activeIndex_ = running_.size();
    running_.push_back(request);
}

void WebRequestSystem::RemoveRunning(WebRequest* request) {
    size_t i = request->activeIndex_;
    // The index may be stale for a request that was never added or has already left, so the slot
    // must still hold this very request.
    if (i >= running_.size() || running_[i] != request) return;
    // The last entry fills the gap and learns its new index: removing a from [a, b, c] leaves [c,
    // b] with c at 0.
    running_[i] = running_.back();
    running_[i]->activeIndex_ = i;
    running_.pop_back();
}

void WebRequestSystem::QueueFinished(WebRequest* request) { finished_.push_back(request); }

void WebRequestSystem::Forget(WebRequest* request) {
    RemoveRunning(request);
    // Nulled, not erased: Step may be walking finished_ by index, and erasing would shift entries
    // under it.
    std::replace(finished_.begin(), finished_.end(), request, static_cast<WebRequest*>(nullptr));
}

void WebRequestSystem::AttachToPlayerLoop() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    // At both ends of the frame, so a request sent from a routine has moved on by the next one.
    PlayerLoop::Get().AddSystem(LoopPhase::EarlyUpdate, [] { Get().Step(); });
    PlayerLoop::Get().AddSystem(LoopPhase::PostLateUpdate, [] { Get().Step(); });
    PlayerLoop::Get().SetIdleHandler([](double seconds) { Get().Pump(seconds); });
}

void WebRequestSystem::Pump(double maxSeconds) {
    if (stepping_ || maxSeconds <= 0) return;
    stepping_ = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    for (;;) {
        // File reads advance only in Step, so without a socket transfer there is nothing to wait
        // for here.
        bool sockets = false;
        for (WebRequest* r : running_)
            if (r->fileFd_ < 0) sockets = true;
        if (!sockets) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        int events = 0;
        // Sleeps until a socket is active or the time left has passed; the check above ends the
        // loop once less than 1 ms remains.
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(left.count()), &events);
        int stillRunning = 0;
        curl_multi_perform(static_cast<CURLM*>(multi_), &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* owner = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
            if (owner) reinterpret_cast<WebRequest*>(owner)->OnCurlDone(msg->data.result);
        }
        if (!finished_.empty()) break;  // someone is waiting for this completion
    }
    stepping_ = false;
}

void WebRequestSystem::Step() {
    if (stepping_) return;
    stepping_ = true;
    if (!running_.empty()) {
        int stillRunning = 0;
        curl_multi_perform(static_cast<CURLM*>(multi_), &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied first, because a libcurl message does not survive its easy handle leaving the
            // multi handle.
            CURLcode code = msg->data.result;
            char* owner = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
            if (owner) reinterpret_cast<WebRequest*>(owner)->OnCurlDone(code);
        }
        auto now = std::chrono::steady_clock::now();
        // Backwards, so the swap-removal of a finishing request skips no one.
        for (size_t i = running_.size(); i-- > 0;) {
            if (i >= running_.size()) continue;
            WebRequest* r = running_[i];
            if (r->fileFd_ >= 0) r->StepFile();
            else r->CheckStall(now);
        }
        for (WebRequest* r : running_) r->ReportProgress();
    }
    // Callbacks may send, abort or destroy requests; destroyed ones read as null.
    for (size_t i = 0; i < finished_.size(); ++i) {
        // Read by index, since a callback can lead to QueueFinished and grow the vector; an entry
        // added that way is delivered in this same loop.
        WebRequest* r = finished_[i];
        finished_[i] = nullptr;
        if (!r) continue;
        try {
            r->Deliver();
        } catch (const std::exception& e) {
            // One failing callback must not stall every other request.
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("web request completion callback threw");
        }
    }
    finished_.clear();
    stepping_ = false;
}

}  // namespace engine
