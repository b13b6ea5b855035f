/*
 * Simulates a two-step review flow in which a request yields an info object that the launch needs.
 * Each step picks its outcome when called, journals it, and returns an operation that a job posted
 * to CallbackQueue finishes later.
 */
#include "platform/sdk/review/ReviewManager.h"

#include "platform/sdk/common/CallbackQueue.h"

namespace sdk::review {

std::string ToString(ReviewErrorCode c) {
    switch (c) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    }
    return "NoError";
}

namespace {
struct ServiceState {
    CallJournal journal{"review"};
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
    // Starts at 1 because id 0 marks an info without a granted request.
    long long next = 1;
};
ServiceState& S() {
    static ServiceState s;
    return s;
}
}  // namespace

std::shared_ptr<PlayAsyncOperation<PlayReviewInfo>> ReviewManager::RequestReviewFlow() {
    CallbackQueue::Install();
    auto op = std::make_shared<PlayAsyncOperation<PlayReviewInfo>>();
    const ReviewErrorCode e = S().requestError;
    // A failed request uses up no id: success, failure, success give 1, 0, 2.
    const PlayReviewInfo info{e == ReviewErrorCode::NoError ? S().next++ : 0};
    S().journal.Record("request_review_flow", {{"error", ToString(e)}});
    // The job shares ownership of op, so the caller may drop its pointer before the finish.
    CallbackQueue::Post([op, e, info] { op->Finish(e, info); });
    return op;
}

std::shared_ptr<PlayAsyncOperation<VoidResult>> ReviewManager::LaunchReviewFlow(const PlayReviewInfo& info) {
    CallbackQueue::Install();
    auto op = std::make_shared<PlayAsyncOperation<VoidResult>>();
    // An info with id 0 fails whatever error is set. Otherwise launchError applies, and it stays
    // in force until changed.
    const ReviewErrorCode e = info.id ? S().launchError : ReviewErrorCode::ErrorLaunchingFlow;
    S().journal.Record("launch_review_flow", {{"info", info.id}, {"error", ToString(e)}});
    CallbackQueue::Post([op, e] { op->Finish(e, {}); });
    return op;
}

void ReviewManager::SetRequestError(ReviewErrorCode e) { S().requestError = e; }
void ReviewManager::SetLaunchError(ReviewErrorCode e) { S().launchError = e; }
CallJournal& ReviewManager::Journal() { return S().journal; }
void ReviewManager::ResetForTests() {
    S().journal.Clear();
    // The id counter runs on, so ids are not reused after a reset.
    S().requestError = S().launchError = ReviewErrorCode::NoError;
}

}  // namespace sdk::review
