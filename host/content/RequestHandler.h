#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/content/WaitFileInfo.h"
#include "platform/core/Routine.h"
#include "platform/net/WebRequest.h"

namespace lua { class Registry; }

namespace Corvina {

// One running download of the queue: the request of the current try and the
// partial file it streams into. Main thread.
class RequestHandler {
public:
    RequestHandler(std::string fileName, std::string partialPath, Corvina::ABReadyCallBack readyCallBack);
    RequestHandler(const RequestHandler&) = delete;
    RequestHandler& operator=(const RequestHandler&) = delete;
    ~RequestHandler();

    // Sends the current request: at once on the first try, after a real-time wait
    // of RetryDelaySeconds (on the global routine host) on later tries.
    void StartRequest();
    // Drops the request (a transfer in flight stops without calling back) and any
    // pending retry.
    void ReleaseRequest();
    // The engine's download progress of the current request, 0..1 (0 before it is sent).
    double Progress() const;
    // True once the current request was sent and has finished.
    bool RequestDone() const;

    static constexpr double RetryDelaySeconds = 3.0;

    std::string fileName;
    std::unique_ptr<engine::WebRequest> request;  // the current try's request
    int32_t errorCount = 0;       // failed tries so far
    bool requestDisposed = false; // finished with: request released
    bool isDone = false;          // the file has been fully received
    std::string fs;               // the partial file the request streams into
    int32_t initialSize = 0;      // bytes in the partial file when the current try started
    Corvina::ABReadyCallBack ABReadyCallBack;  // told when the bundle is in the cache

private:
    engine::Routine SendAfterDelay(std::shared_ptr<bool> cancelled);
    bool sent_ = false;
    std::shared_ptr<bool> retryCancelled_;  // set when a pending delayed send must not happen
    engine::RoutineHandle retry_;
};

}  // namespace Corvina
