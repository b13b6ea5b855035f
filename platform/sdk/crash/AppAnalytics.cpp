/*
 * Holds analytics settings in one process-wide state and records each setter call and identifier
 * request in the CrashSuite journal. Setters update the state under its mutex and release it
 * before recording. An identifier request is either answered at once or parked until one of the
 * answer functions finishes it; its continuations run on the CrashSuite worker.
 */
#include "platform/sdk/crash/AppAnalytics.h"

#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "platform/sdk/crash/CrashSuite.h"

namespace sdk::crash {

namespace {
struct AnalyticsState {
    std::mutex mu;
    bool collection = false;
    std::string userId;
    std::map<std::string, std::string> properties;
    // Copies of the tasks handed to callers. Copies share one state, so finishing one here
    // finishes the caller's too.
    std::vector<Task<std::string>> waiting;
    std::string generatedId;
};
AnalyticsState& S() {
    static AnalyticsState s;
    return s;
}

template <class F>
void AnswerAll(F&& f) {
    // The list is taken under the lock and the tasks are finished outside it, so f never runs with
    // mu held. Requests that arrive meanwhile wait for the next answer, and an empty list means
    // nothing happens.
    std::vector<Task<std::string>> waiting;
    {
        std::lock_guard lock(S().mu);
        waiting.swap(S().waiting);
    }
    for (auto& t : waiting) f(t);
}
}  // namespace

void AppAnalytics::SetAnalyticsCollectionEnabled(bool on) {
    {
        std::lock_guard lock(S().mu);
        S().collection = on;
    }
    CrashSuite::Journal().Record("analytics.collection", {{"enabled", on}});
}

void AppAnalytics::SetUserId(const std::string& id) {
    {
        std::lock_guard lock(S().mu);
        S().userId = id;
    }
    CrashSuite::Journal().Record("analytics.set_user_id", {{"id", id}});
}

void AppAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    {
        std::lock_guard lock(S().mu);
        S().properties[name] = value;
    }
    CrashSuite::Journal().Record("analytics.set_user_property", {{"name", name}, {"value", value}});
}

std::string AppAnalytics::GeneratedInstanceId() {
    std::lock_guard lock(S().mu);
    // Filled on the first call and returned unchanged afterwards. Holding mu over both check and
    // fill keeps two threads from mixing their digits.
    if (S().generatedId.empty()) {
        std::random_device rd;
        static const char* hex = "0123456789abcdef";
        // The remainder is an index from 0 to 15, so 10 gives 'a'; 32 rounds give 32 hex digits.
        for (int i = 0; i < 32; ++i) S().generatedId.push_back(hex[rd() % 16]);
    }
    return S().generatedId;
}

Task<std::string> AppAnalytics::GetAnalyticsInstanceIdAsync() {
    Task<std::string> task(CrashSuite::Worker());
    CrashSuite::Journal().Record("analytics.instance_id_request", {});
    if (CrashSuite::AutoAnswer()) {
        // Called without holding mu, because GeneratedInstanceId locks it itself and the mutex is
        // not recursive. The task is then already completed when the caller gets it.
        task.SetResult(GeneratedInstanceId());
    } else {
        std::lock_guard lock(S().mu);
        S().waiting.push_back(task);
    }
    return task;
}

void AppAnalytics::AnswerInstanceId(const std::string& id) {
    AnswerAll([&](Task<std::string>& t) { t.SetResult(id); });
}
void AppAnalytics::CancelInstanceId() {
    AnswerAll([](Task<std::string>& t) { t.SetCanceled(); });
}
void AppAnalytics::FailInstanceId(const std::string& error) {
    AnswerAll([&](Task<std::string>& t) { t.SetError(error); });
}

bool AppAnalytics::CollectionEnabled() {
    std::lock_guard lock(S().mu);
    return S().collection;
}

std::string AppAnalytics::UserId() {
    std::lock_guard lock(S().mu);
    return S().userId;
}

std::string AppAnalytics::UserProperty(const std::string& name) {
    std::lock_guard lock(S().mu);
    auto it = S().properties.find(name);
    // Looking up with find avoids operator[], which would insert an empty entry for an unknown
    // name.
    return it == S().properties.end() ? std::string() : it->second;
}

void AppAnalytics::ResetForTests() {
    std::lock_guard lock(S().mu);
    S().collection = false;
    S().userId.clear();
    S().properties.clear();
    // Waiting tasks are dropped without being finished, so copies held by callers stay pending.
    // generatedId is not reset, so the identifier stays the same for the life of the process.
    S().waiting.clear();
}

}  // namespace sdk::crash
