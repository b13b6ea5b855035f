#pragma once
#include <memory>

#include "platform/core/Routine.h"
#include "platform/sdk/review/ReviewManager.h"

namespace Corvina {

// Google Play in-app review: requests the review flow and launches it, on the
// routine host. Failures are error lines; Lua is not told either way. Main thread.
class EvaluateMgr {
public:
    static EvaluateMgr& Me();
    EvaluateMgr(const EvaluateMgr&) = delete;
    EvaluateMgr& operator=(const EvaluateMgr&) = delete;

    // Starts the review routine (the review manager is made on first use).
    void OpenAndroidRatePanel();

private:
    EvaluateMgr() = default;
    engine::Routine ReviewRoutine();
    std::unique_ptr<sdk::review::ReviewManager> reviewManager;  // made on first use
};

}  // namespace Corvina
