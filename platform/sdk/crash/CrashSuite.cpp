/*
 * Answers dependency checks, tracks whether the default app object exists, and owns the journal
 * and worker thread that Messaging uses too. A check returns a Task bound to the worker; it is
 * completed on the spot while automatic answers are on, and otherwise parked until
 * AnswerDependencyCheck. The same switch governs token requests in Messaging. ResetForTests lets
 * the worker drain, then clears this state and that of the other suite classes.
 */
#include "platform/sdk/crash/CrashSuite.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/crash/AppAnalytics.h"
#include "platform/sdk/crash/CrashReporter.h"
#include "platform/sdk/crash/Messaging.h"

namespace sdk::crash {

std::string ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached by a number outside the enum, which a cast can produce: 9 gives "Unknown(9)".
    return "Unknown(" + std::to_string(static_cast<int32_t>(s)) + ")";
}

namespace {
struct SuiteState {
    std::mutex mu;
    std::vector<Task<DependencyStatus>> waitingChecks;
    bool defaultInstance = false;
    // Atomic so that it can be read without mu, which guards the other fields.
    std::atomic<bool> autoAnswer{true};
};
SuiteState& S() {
    static SuiteState s;
    return s;
}
}  // namespace

WorkerThread& CrashSuite::Worker() {
    // The worker's jobs use the journal and the suite state, and the worker runs
    // what is still queued when it is destroyed at exit: make both first so they
    // are destroyed after it.
    (void)Journal();
    (void)S();
    static WorkerThread worker;
    return worker;
}

CallJournal& CrashSuite::Journal() {
    static CallJournal journal("crash");
    return journal;
}

Task<DependencyStatus> CrashSuite::CheckAndFixDependenciesAsync() {
    Task<DependencyStatus> task(Worker());
    Journal().Record("check_dependencies", {});
    if (S().autoAnswer.load()) {
        task.SetResult(DependencyStatus::Available);
    } else {
        std::lock_guard lock(S().mu);
        S().waitingChecks.push_back(task);
    }
    return task;
}

void CrashSuite::DefaultInstance() {
    bool created = false;
    {
        std::lock_guard lock(S().mu);
        // Test and set share one lock, so of several racing first calls exactly one records
        // create_app.
        created = !S().defaultInstance;
        S().defaultInstance = true;
    }
    if (created) Journal().Record("create_app", {});
}

bool CrashSuite::HasDefaultInstance() {
    std::lock_guard lock(S().mu);
    return S().defaultInstance;
}

// Only flips the switch: tasks already parked stay parked until they are answered or reset.
void CrashSuite::SetAutoAnswer(bool on) { S().autoAnswer.store(on); }
bool CrashSuite::AutoAnswer() { return S().autoAnswer.load(); }

void CrashSuite::AnswerDependencyCheck(DependencyStatus status) {
    std::vector<Task<DependencyStatus>> waiting;
    {
        std::lock_guard lock(S().mu);
        // Taking the whole list lets SetResult run with mu free; a check parked meanwhile waits
        // for the next answer.
        waiting.swap(S().waitingChecks);
    }
    for (auto& t : waiting) t.SetResult(status);
}

void CrashSuite::WaitForWorker() { Worker().WaitIdle(); }

void CrashSuite::ResetForTests() {
    // Continuations still queued must finish first, or they could write into state that was just
    // cleared. This also rules out calling the reset from the worker.
    WaitForWorker();
    {
        std::lock_guard lock(S().mu);
        S().waitingChecks.clear();
        S().defaultInstance = false;
    }
    S().autoAnswer.store(true);
    Messaging::ResetForTests();
    AppAnalytics::ResetForTests();
    CrashReporter::ResetForTests();
    // Cleared last, so that anything recorded by the steps above goes too.
    Journal().Clear();
}

}  // namespace sdk::crash
