#pragma once
#include "platform/core/AsyncOperation.h"

namespace engine {

class WebRequest;

// The operation SendWebRequest returns: done when the request has finished (in
// any way); progress is the download progress. Owned by its request and valid as
// long as the request lives.
class WebRequestAsyncOperation final : public AsyncOperation {
public:
    explicit WebRequestAsyncOperation(WebRequest& request) : request_(request) {}

    WebRequest& webRequest() const { return request_; }

private:
    friend class WebRequest;
    void Finish() { Complete(); }
    void Report(float p) { SetProgress(p); }

    WebRequest& request_;
};

}  // namespace engine
