/*
 * Starts the crash, analytics and push suite, then forwards errors, user ids and properties to it.
 * InitCrashReporting begins an asynchronous dependency check whose outcome goes to OnDependencies;
 * on success that marks the suite ready, registers push handlers and device id, and requests the
 * instance id. The sending methods test InitFinished first and drop the call while it is false, so
 * nothing is queued for later. Continuations can run off the main thread, hence the posted log
 * lines and the mutex around the instance id.
 */
#include "services/crash/BackCrashAdapter.h"

#include "host/util/CoroutineUtil.h"
#include "host/util/DeviceUtil.h"
#include "host/util/LogUtil.h"
#include "host/util/StringFormat.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/Value.h"
#include "platform/sdk/crash/AppAnalytics.h"
#include "platform/sdk/crash/CrashReporter.h"
#include "platform/sdk/crash/CrashSuite.h"
#include "platform/sdk/crash/Messaging.h"

namespace Corvina {

namespace suite = sdk::crash;

namespace {
// Lines from the suite's threads are written on the main thread: the engine log is main-thread only.
void LogOnMain(std::string line) {
    // The text is moved into the closure, so it stays alive until the main thread runs it.
    sdk::CallbackQueue::Post([line = std::move(line)] { LogUtil::Log(line); });
}
}  // namespace

BackCrashAdapter& BackCrashAdapter::Me() {
    // Never destroyed: the suite's worker may still reach it while the process ends.
    static BackCrashAdapter* me = new BackCrashAdapter();
    return *me;
}

BackCrashAdapter::~BackCrashAdapter() {
    // The exchange takes the id and leaves 0, meaning no handler, in one atomic step, so the same
    // registration is not removed twice.
    if (int id = _tokenHandler.exchange(0)) suite::Messaging::RemoveTokenReceived(id);
    if (int id = _messageHandler.exchange(0)) suite::Messaging::RemoveMessageReceived(id);
}

void BackCrashAdapter::ResetForTests() {
    if (int id = _tokenHandler.exchange(0)) suite::Messaging::RemoveTokenReceived(id);
    if (int id = _messageHandler.exchange(0)) suite::Messaging::RemoveMessageReceived(id);
    _inited = false;
    _result.store(2, std::memory_order_release);
    {
        std::lock_guard lock(_idMu);
        _appInstanceId.clear();
    }
    _exception.reset();
    _reporting = false;
}

void BackCrashAdapter::InitCrashReporting() {
    // Marks that the start was begun, not that it succeeded: after a failed dependency check a
    // further call still returns here.
    if (_inited) return;
    _inited = true;
    // Read here: the engine's device facts belong to the main thread.
    std::string deviceId = DeviceUtil::GetDeviceId();
    sdk::CallbackQueue::Install();
    // The device id is captured by value, because the continuation can run after this method has
    // returned.
    suite::CrashSuite::CheckAndFixDependenciesAsync().ContinueWith(
        [this, deviceId](const sdk::Task<suite::DependencyStatus>& t) {
            // The result is read only from a task that neither faulted nor was canceled; those two
            // cases count as UnavailableOther and take the error path.
            auto status = t.IsFaulted() || t.IsCanceled() ? suite::DependencyStatus::UnavailableOther : t.Result();
            OnDependencies(static_cast<int32_t>(status), deviceId);
        });
}

void BackCrashAdapter::OnDependencies(int32_t status, const std::string& deviceId) {
    if (status != 0) {
        std::string name = suite::ToString(static_cast<suite::DependencyStatus>(status));
        // The name is copied into the closure because the post runs after this method's locals are
        // gone.
        sdk::CallbackQueue::Post([name] {
            LogUtil::ErrorFormat("BackCrashAdapter: could not resolve all crash suite dependencies: {0}", name);
        });
        return;
    }
    suite::CrashSuite::DefaultInstance();
    // Must come before the calls below, since RegisterPush and RegisterDevice do nothing while
    // InitFinished is false. The release order lets a thread that reads this value with acquire
    // also see the setup done above.
    _result.store(0, std::memory_order_release);
    RegisterPush();
    RegisterDevice(deviceId);
    RequestInstanceId();
}

bool BackCrashAdapter::RegisterPush() {
    if (!InitFinished()) return false;
    int message = suite::Messaging::AddMessageReceived([](const suite::PushMessage& m) {
        engine::Debug::Log("Received a new message from: " + m.from);
    });
    // The new handler is added before the old one is removed, so no message falls into a gap. If 3
    // was stored and the new id is 7, the exchange stores 7 and returns 3, which is then removed;
    // on the first call it returns 0 and nothing is removed.
    if (int old = _messageHandler.exchange(message)) suite::Messaging::RemoveMessageReceived(old);
    // The token itself never reaches a log line.
    int token = suite::Messaging::AddTokenReceived(
        [](const std::string&) { engine::Debug::Log("Received a push registration token"); });
    if (int old = _tokenHandler.exchange(token)) suite::Messaging::RemoveTokenReceived(old);
    suite::AppAnalytics::SetAnalyticsCollectionEnabled(true);
    return true;
}

bool BackCrashAdapter::RegisterDevice(const std::string& deviceId) {
    if (!InitFinished()) return false;
    suite::CrashReporter::SetUserId(deviceId);
    suite::CrashReporter::SetCustomKey("Device Id", deviceId);
    return true;
}

// Has no readiness test of its own and relies on OnDependencies calling it after success. A
// canceled or failed fetch leaves the stored id unchanged.
void BackCrashAdapter::RequestInstanceId() {
    suite::AppAnalytics::GetAnalyticsInstanceIdAsync().ContinueWith([this](const sdk::Task<std::string>& t) {
        if (t.IsCanceled()) {
            LogOnMain("App instance ID fetch was canceled.");
        } else if (t.IsFaulted()) {
            LogOnMain(Format("Encounted an error fetching app instance ID {0}", t.Error()));
        } else {
            std::string id = t.Result();
            {
                // Held only for the assignment, so the logging below runs without the lock.
                std::lock_guard lock(_idMu);
                _appInstanceId = id;
            }
            LogOnMain(Format("App instance ID: {0}", id));
        }
    });
}

// Returns a copy made under the lock, because the fetch may write the id from another thread. It
// is empty until a fetch has succeeded.
std::string BackCrashAdapter::GetAnalyticsInstanceId() const {
    std::lock_guard lock(_idMu);
    return _appInstanceId;
}

void BackCrashAdapter::OnLogReceive(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    if (type != engine::LogType::Error) return;
    // An error logged while a report is made must not become a report of its own.
    if (_reporting) return;
    _reporting = true;
    // Lowers the flag on every way out, including an exception; a flag left raised would block all
    // later reports.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{_reporting};
    // One exception object is reused, so each error overwrites the text of the last.
    // CrashLogException copies both texts into its report before returning.
    if (!_exception) _exception = std::make_unique<CustomException>();
    _exception->SetMessageAndStackTrace(condition, stackTrace);
    CrashLogException(_exception.get());
}

void BackCrashAdapter::CrashLog(const std::string& message) {
    if (message.empty() || !InitFinished()) return;
    suite::CrashReporter::Log(message);
}

void BackCrashAdapter::CrashLogException(const std::exception* error) {
    if (!error || !InitFinished()) return;
    LogUtil::Log("BackCrashAdapter: sending a non-fatal error report");
    suite::NonFatalReport report;
    // Only a CustomException brings its own stack trace; for other exceptions the report holds
    // just the what() text.
    if (auto* custom = dynamic_cast<const CustomException*>(error)) {
        report.message = custom->Message();
        report.stackTrace = custom->StackTrace();
    } else {
        report.message = error->what();
    }
    suite::CrashReporter::LogException(report);
}

void BackCrashAdapter::CrashLogException(const std::string& message) {
    if (message.empty() || !InitFinished()) return;
    // The local object is enough, as the overload reads the pointer only during the call. The
    // report gets the message and no stack trace.
    std::runtime_error error(message);
    CrashLogException(&error);
}

// Changes only the analytics user id; the crash reporter keeps the device id set by
// RegisterDevice.
void BackCrashAdapter::SetUserID(const std::string& userId) {
    if (!InitFinished() || userId.empty()) return;
    suite::AppAnalytics::SetUserId(userId);
}

void BackCrashAdapter::RefreshUDID(const std::string& udid) {
    if (!InitFinished() || udid.empty()) return;
    LogUtil::Log("尝试设置UDID " + udid);
    suite::CrashReporter::SetCustomKey("UDID", udid);
    // Replaces the analytics user id that SetUserID may have set, so whichever of the two methods
    // runs last decides it.
    suite::AppAnalytics::SetUserId(udid);
    suite::AppAnalytics::SetUserProperty("UDID", udid);
}

bool BackCrashAdapter::SetUserPropertiesJson(const std::string& json) {
    if (!InitFinished()) return false;
    if (json.empty()) {
        LogUtil::Error("Set user profile param is Null.");
        return false;
    }
    try {
        // Pairs are collected before anything is sent, so one bad value means that none of the
        // object's properties go out.
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [k, v] : sdk::ParseJsonObject(json)) {
            const std::string* text = v.AsString();
            // Null is accepted and becomes an empty text, which SetUserProperties skips:
            // {"level":"5","guild":null} sends only level, while {"level":5} throws.
            if (!text && !v.IsNull()) throw std::runtime_error("the value of \"" + k + "\" is not text");
            pairs.emplace_back(k, text ? *text : std::string());
        }
        return SetUserProperties(pairs);
    } catch (const std::exception& e) {
        // Parse and type errors reach the caller as an exception, not as false, so callers must be
        // ready to catch it.
        throw std::runtime_error(
            Format("CrashSuite 发送SetUserProperties事件，事件内容解析失败，内容：{0},Error code:{1}", json, e.what()));
    }
}

bool BackCrashAdapter::SetUserProperties(const std::vector<std::pair<std::string, std::string>>& properties) {
    if (!InitFinished()) return false;
    for (const auto& [k, v] : properties) {
        // Pairs with an empty key or value are skipped without affecting the result: true means
        // that the suite was ready, even if no property was sent.
        if (k.empty() || v.empty()) continue;
        suite::AppAnalytics::SetUserProperty(k, v);
    }
    return true;
}

void BackCrashAdapter::ReTryGetToken() { CoroutineUtil::StartCoroutine(TokenRoutine()); }

// Looks again at each end of frame instead of blocking the main thread. The task's result and
// error are not read.
engine::Routine BackCrashAdapter::TokenRoutine() {
    // The token is not logged; the routine only waits for the request to finish.
    auto task = suite::Messaging::GetTokenAsync();
    while (!task.IsCompleted()) co_await engine::EndOfFrame{};
}

}  // namespace Corvina
