#pragma once
#include <string>
#include <vector>

namespace sdk::crash {

// One non-fatal error report.
struct NonFatalReport {
    std::string message;
    std::string stackTrace;
};

// The suite's crash reporter: user id, custom keys, breadcrumb lines and non-fatal
// reports, recorded in order. Any thread.
class CrashReporter {
public:
    static void SetUserId(const std::string& id);
    static void SetCustomKey(const std::string& key, const std::string& value);
    // Adds a breadcrumb line to the next report.
    static void Log(const std::string& line);
    static void LogException(const NonFatalReport& report);

    // Test views.
    static std::vector<NonFatalReport> Reports();
    static std::vector<std::string> Breadcrumbs();
    static std::string UserId();
    // The value of a custom key, "" when never set.
    static std::string CustomKey(const std::string& key);
    static void ResetForTests();
};

}  // namespace sdk::crash
