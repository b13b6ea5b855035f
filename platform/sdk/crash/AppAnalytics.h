#pragma once
#include <string>

#include "platform/sdk/common/Task.h"

namespace sdk::crash {

// The suite's app analytics: collection switch, user id, user properties and the
// app instance identifier. Recorded in order. Any thread.
class AppAnalytics {
public:
    static void SetAnalyticsCollectionEnabled(bool on);
    static void SetUserId(const std::string& id);
    static void SetUserProperty(const std::string& name, const std::string& value);
    // Requests the app instance identifier.
    static Task<std::string> GetAnalyticsInstanceIdAsync();

    // Test hooks: answer the waiting instance-id requests.
    static void AnswerInstanceId(const std::string& id);
    static void CancelInstanceId();
    static void FailInstanceId(const std::string& error);
    // The generated identifier automatic answers give.
    static std::string GeneratedInstanceId();
    static bool CollectionEnabled();
    static std::string UserId();
    // A user property's value, "" when never set.
    static std::string UserProperty(const std::string& name);
    static void ResetForTests();
};

}  // namespace sdk::crash
