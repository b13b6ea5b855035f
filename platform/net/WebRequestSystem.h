#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class WebRequest;

// Runs every web request of the process on one libcurl multi handle (connections
// and name lookups are shared). The player loop calls Step once per frame on the
// main thread; it never blocks. Main thread only.
class WebRequestSystem {
public:
    WebRequestSystem(const WebRequestSystem&) = delete;
    WebRequestSystem& operator=(const WebRequestSystem&) = delete;

    // The process-wide system, created on first use and never destroyed.
    static WebRequestSystem& Get();

    // Moves every transfer on as far as it can go without waiting, then completes
    // the requests that finished: their completion callbacks run inside this call.
    // A nested call from a callback does nothing.
    void Step();
    // Uses idle time between frames: waits for socket activity and moves transfers on
    // for up to maxSeconds (returns early when nothing is running). Completions are
    // still delivered by the next Step. Main thread only.
    void Pump(double maxSeconds);
    // Steps the system at the start and at the end of every player-loop frame and
    // pumps transfers in the loop's idle time. Once per process; later calls do nothing.
    static void AttachToPlayerLoop();
    // Requests sent and not yet completed.
    size_t activeCount() const { return running_.size() + finished_.size(); }

private:
    friend class WebRequest;
    WebRequestSystem();

    void AddRunning(WebRequest* request);
    void RemoveRunning(WebRequest* request);
    // A request that finished; completed at the end of this or the next Step.
    void QueueFinished(WebRequest* request);
    void Forget(WebRequest* request);
    void* multi() const { return multi_; }

    void* multi_ = nullptr;                 // CURLM
    std::vector<WebRequest*> running_;      // transfers in flight
    std::vector<WebRequest*> finished_;     // waiting for completion; null when destroyed
    bool stepping_ = false;
};

}  // namespace engine
