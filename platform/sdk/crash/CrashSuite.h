#pragma once
#include <cstdint>
#include <string>

#include "platform/sdk/common/CallJournal.h"
#include "platform/sdk/common/Task.h"
#include "platform/sdk/common/WorkerThread.h"

namespace sdk::crash {

// The suite's answer to its dependency check; 0 means everything is available.
enum class DependencyStatus : int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
std::string ToString(DependencyStatus s);

// Stand-in for the crash reporting, push messaging and app analytics suite: its app
// object and dependency check. Continuations of its asynchronous answers run on the
// suite's worker thread. Calls are recorded in order (journal "crash"). Any thread.
class CrashSuite {
public:
    // Checks (and would fix) the suite's dependencies.
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
    // Obtains the default app instance, creating it on first use.
    static void DefaultInstance();
    static bool HasDefaultInstance();
    // The thread continuations run on.
    static WorkerThread& Worker();
    static CallJournal& Journal();

    // Test hooks. With automatic answers on (the default) every asynchronous request
    // of the suite is answered at once: dependencies available, a generated instance
    // id, a generated registration token. Off, requests wait for the Answer calls.
    static void SetAutoAnswer(bool on);
    static bool AutoAnswer();
    // Answers the waiting dependency checks.
    static void AnswerDependencyCheck(DependencyStatus status);
    // Blocks until the worker has run everything queued so far. Not from the worker.
    static void WaitForWorker();
    static void ResetForTests();
};

}  // namespace sdk::crash
