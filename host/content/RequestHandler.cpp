/*
 * Sends a download request, at once on the first try or through a delayed coroutine after
 * failures, and can abandon it midway. The public request and errorCount must be set before
 * StartRequest, which picks the path from them. sent_ keeps Progress and RequestDone from
 * reporting on a request still waiting for its retry.
 */
#include "host/content/RequestHandler.h"

#include "host/util/CoroutineUtil.h"

namespace Corvina {

RequestHandler::RequestHandler(std::string name, std::string partialPath, Corvina::ABReadyCallBack readyCallBack)
    : fileName(std::move(name)), fs(std::move(partialPath)), ABReadyCallBack(std::move(readyCallBack)) {}

RequestHandler::~RequestHandler() { ReleaseRequest(); }

void RequestHandler::StartRequest() {
    if (!request) return;
    sent_ = false;
    if (errorCount == 0) {
        sent_ = true;
        request->SendWebRequest();
        return;
    }
    // Cancelling the older wait first leaves at most one delayed send able to fire.
    if (retryCancelled_) *retryCancelled_ = true;
    retryCancelled_ = std::make_shared<bool>(false);
    retry_ = CoroutineUtil::StartCoroutine(SendAfterDelay(retryCancelled_));
}

engine::Routine RequestHandler::SendAfterDelay(std::shared_ptr<bool> cancelled) {
    co_await engine::WaitForSecondsRealtime{RetryDelaySeconds};
    // The handler may have been released (or destroyed) while this routine waited.
    if (*cancelled || !request) co_return;
    sent_ = true;
    request->SendWebRequest();
}

void RequestHandler::ReleaseRequest() {
    if (retryCancelled_) *retryCancelled_ = true;
    retryCancelled_.reset();
    if (retry_.IsRunning()) CoroutineUtil::StopCoroutine(retry_);
    retry_ = {};
    request.reset();
    sent_ = false;
}

double RequestHandler::Progress() const { return request && sent_ ? request->downloadProgressExact() : 0.0; }

bool RequestHandler::RequestDone() const { return request && sent_ && request->isDone(); }

}  // namespace Corvina
