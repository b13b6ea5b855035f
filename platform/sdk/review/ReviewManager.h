#pragma once
#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/sdk/common/CallJournal.h"

namespace sdk::review {

enum class ReviewErrorCode { NoError = 0, PlayStoreNotFound = 1, ErrorRequestingFlow = 2, ErrorLaunchingFlow = 3 };
std::string ToString(ReviewErrorCode c);

// What a granted review request hands to the launch.
struct PlayReviewInfo {
    long long id = 0;
};

// One step of the review flow; done in a later frame with an error code and a result.
template <class T>
class PlayAsyncOperation final : public engine::AsyncOperation {
public:
    ReviewErrorCode Error() const { return error_; }
    const T& GetResult() const { return result_; }
    // By the service.
    void Finish(ReviewErrorCode error, T result) {
        error_ = error;
        result_ = std::move(result);
        Complete();
    }

private:
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    T result_{};
};
struct VoidResult {};

// Stand-in for the Play in-app review service: requesting the flow and launching it.
// Each step finishes on the main thread in the frame after, with the error a test
// set (none by default). Calls are recorded in journal "review". Main thread.
class ReviewManager {
public:
    std::shared_ptr<PlayAsyncOperation<PlayReviewInfo>> RequestReviewFlow();
    std::shared_ptr<PlayAsyncOperation<VoidResult>> LaunchReviewFlow(const PlayReviewInfo& info);

    // Test hooks: the error of the next requests and launches.
    static void SetRequestError(ReviewErrorCode e);
    static void SetLaunchError(ReviewErrorCode e);
    static CallJournal& Journal();
    static void ResetForTests();
};

}  // namespace sdk::review
