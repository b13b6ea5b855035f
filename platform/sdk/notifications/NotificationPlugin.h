#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/device/AndroidBridge.h"
#include "platform/sdk/common/CallJournal.h"

namespace sdk::notifications {

// A notification the plug-in holds scheduled, as its typed call gave it.
struct ScheduledNotification {
    std::string method;                      // "SetNotification", ...
    std::vector<engine::AndroidValue> args;  // the call's arguments
};

// Stand-in for the Android local-notification plug-in: its static class and its action
// class, answered through the Android bridge. Each static call is checked against the
// plug-in's Java signature (a mismatch throws java.lang.NoSuchMethodError, as JNI
// would) and recorded in journal "notifications" with its typed arguments. It keeps
// scheduled notifications (replaced by id, removed by cancel) and created channels.
// Main thread.
class NotificationPlugin {
public:
    // Makes the two classes known to the bridge (again after a bridge reset).
    static void Install(const std::string& className, const std::string& actionClassName);

    // What HasNotificationPermission answers (default true).
    static void SetPermission(bool granted);
    static const std::map<int, ScheduledNotification>& Scheduled();
    // Channel identifier -> the CreateChannel arguments.
    static const std::map<std::string, std::vector<engine::AndroidValue>>& Channels();
    static CallJournal& Journal();
    static void ResetForTests();
};

}  // namespace sdk::notifications
