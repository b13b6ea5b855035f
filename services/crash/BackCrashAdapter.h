#pragma once
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Routine.h"
#include "services/crash/CustomException.h"

namespace Corvina {

// Connects the system to the crash reporting, push messaging and app analytics
// suite. Started once per process; until the suite reports its dependencies
// available every other operation returns at once without effect. Error lines of
// the engine log become non-fatal reports. Main thread, except the start-up
// continuation, which runs on the suite's worker thread.
class BackCrashAdapter {
public:
    static BackCrashAdapter& Me();

    // True once the suite reported its dependencies available (status 0).
    bool InitFinished() const { return _result.load(std::memory_order_acquire) == 0; }
    // Starts the suite once per process; returns at once (the check is asynchronous).
    void InitCrashReporting();
    // The engine log hook: an Error line becomes one non-fatal report (once ready).
    void OnLogReceive(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    // Adds message as a breadcrumb line (ready, message not empty).
    void CrashLog(const std::string& message);
    // Logs that an error is sent and reports it as non-fatal (ready, error not null).
    void CrashLogException(const std::exception* error);
    // The same for a plain message (not empty).
    void CrashLogException(const std::string& message);
    // Sets the app analytics user id (ready, id not empty).
    void SetUserID(const std::string& userId);
    // Sets "UDID" as crash key, analytics user id and user property (ready, id not empty).
    void RefreshUDID(const std::string& udid);
    // Sets each non-empty pair of a JSON object of texts as user property. False when
    // not ready or text empty; a bad text throws std::runtime_error.
    bool SetUserPropertiesJson(const std::string& json);
    // The same without the parsing step, in the given order.
    bool SetUserProperties(const std::vector<std::pair<std::string, std::string>>& properties);
    // The app instance identifier once fetched, else "".
    std::string GetAnalyticsInstanceId() const;
    // Requests the push registration token on the routine host until it completes.
    void ReTryGetToken();

    BackCrashAdapter(const BackCrashAdapter&) = delete;
    BackCrashAdapter& operator=(const BackCrashAdapter&) = delete;
    // Removes the push handlers.
    ~BackCrashAdapter();

    // Back to a fresh process state (tests; the suite's worker must be idle).
    void ResetForTests();

private:
    BackCrashAdapter() = default;
    // Worker thread: the suite answered the dependency check.
    void OnDependencies(int32_t status, const std::string& deviceId);
    bool RegisterPush();
    bool RegisterDevice(const std::string& deviceId);
    void RequestInstanceId();
    engine::Routine TokenRoutine();

    bool _inited = false;                 // start-up requested; main thread
    std::atomic<int32_t> _result{2};      // dependency status; 0 = ready
    mutable std::mutex _idMu;             // guards _appInstanceId
    std::string _appInstanceId;           // written by the suite's worker
    std::unique_ptr<CustomException> _exception;  // reused for every captured line
    bool _reporting = false;              // a report in progress (its own error lines are not reported)
    std::atomic<int> _tokenHandler{0};    // push handler ids, 0 when none
    std::atomic<int> _messageHandler{0};
};

}  // namespace Corvina
