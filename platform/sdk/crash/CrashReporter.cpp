/*
 * Keeps crash context in process memory: one user id, a map of custom keys, and growing lists of
 * breadcrumbs and non-fatal reports. A setter changes this state under one mutex, releases it, and
 * then records the call in the journal shared with CrashSuite. The read methods lock the same
 * mutex and return copies, so a caller can keep using a result while other threads write.
 */
#include "platform/sdk/crash/CrashReporter.h"

#include <map>
#include <mutex>

#include "platform/sdk/crash/CrashSuite.h"

namespace sdk::crash {

namespace {
struct ReporterState {
    std::mutex mu;
    std::vector<NonFatalReport> reports;
    std::vector<std::string> breadcrumbs;
    std::string userId;
    std::map<std::string, std::string> keys;
};
ReporterState& S() {
    static ReporterState s;
    return s;
}
}  // namespace

void CrashReporter::SetUserId(const std::string& id) {
    {
        std::lock_guard lock(S().mu);
        S().userId = id;
    }
    CrashSuite::Journal().Record("crash.set_user_id", {{"id", id}});
}

void CrashReporter::SetCustomKey(const std::string& key, const std::string& value) {
    {
        std::lock_guard lock(S().mu);
        // Replaces an earlier value: setting "level" to "1" and then "2" leaves a single entry,
        // "2".
        S().keys[key] = value;
    }
    CrashSuite::Journal().Record("crash.set_custom_key", {{"key", key}, {"value", value}});
}

void CrashReporter::Log(const std::string& line) {
    {
        std::lock_guard lock(S().mu);
        S().breadcrumbs.push_back(line);
    }
    CrashSuite::Journal().Record("crash.log", {{"line", line}});
}

void CrashReporter::LogException(const NonFatalReport& report) {
    {
        std::lock_guard lock(S().mu);
        S().reports.push_back(report);
    }
    CrashSuite::Journal().Record("crash.non_fatal", {{"message", report.message}, {"stack_trace", report.stackTrace}});
}

std::vector<NonFatalReport> CrashReporter::Reports() {
    std::lock_guard lock(S().mu);
    return S().reports;
}

std::vector<std::string> CrashReporter::Breadcrumbs() {
    std::lock_guard lock(S().mu);
    return S().breadcrumbs;
}

std::string CrashReporter::UserId() {
    std::lock_guard lock(S().mu);
    return S().userId;
}

std::string CrashReporter::CustomKey(const std::string& key) {
    std::lock_guard lock(S().mu);
    auto it = S().keys.find(key);
    // A key stored with an empty value cannot be told apart here from a key that was never set.
    return it == S().keys.end() ? std::string() : it->second;
}

void CrashReporter::ResetForTests() {
    std::lock_guard lock(S().mu);
    // The journal is left alone; CrashSuite::ResetForTests clears it after calling this.
    S().reports.clear();
    S().breadcrumbs.clear();
    S().userId.clear();
    S().keys.clear();
}

}  // namespace sdk::crash
