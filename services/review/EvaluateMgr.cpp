/*
 * Runs the in-app review as a coroutine whose request result feeds the launch; an error code from
 * either step becomes one log line.
 */
#include "services/review/EvaluateMgr.h"

#include "host/util/CoroutineUtil.h"
#include "platform/core/Debug.h"

namespace Corvina {

using sdk::review::ReviewErrorCode;

namespace {
void LogReviewError(ReviewErrorCode e) { engine::Debug::LogError("Open Review Error! Code:" + sdk::review::ToString(e)); }
}  // namespace

EvaluateMgr& EvaluateMgr::Me() {
    // Allocated with new and never deleted, so no destructor runs at exit.
    static EvaluateMgr* me = new EvaluateMgr();
    return *me;
}

void EvaluateMgr::OpenAndroidRatePanel() {
    if (!reviewManager) reviewManager = std::make_unique<sdk::review::ReviewManager>();
    CoroutineUtil::StartCoroutine(ReviewRoutine());
}

engine::Routine EvaluateMgr::ReviewRoutine() {
    auto request = reviewManager->RequestReviewFlow();
    engine::WaitForOperation requested(request);
    co_await requested;
    // The launch needs the request's result, so a failed request ends the routine before
    // LaunchReviewFlow is reached.
    if (request->Error() != ReviewErrorCode::NoError) {
        LogReviewError(request->Error());
        co_return;
    }
    auto launch = reviewManager->LaunchReviewFlow(request->GetResult());
    engine::WaitForOperation launched(launch);
    co_await launched;
    if (launch->Error() != ReviewErrorCode::NoError) LogReviewError(launch->Error());
}

}  // namespace Corvina
