#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/common/CallJournal.h"
#include "platform/sdk/common/Value.h"

namespace sdk::analytics {

// What the event analytics SDK is started with.
struct StartOptions {
    std::string serverUrl;    // collection endpoint; empty: the SDK runs unconfigured
    bool enableLog = false;   // the SDK's own logging
    int32_t networkType = 0;  // bit set of network kinds it uploads over
    bool autoTrack = false;   // automatic event tracking
};

// Stand-in for the event analytics SDK. Every call is recorded in order (journal
// "analytics"); a test can make the next call of an operation fail. Main thread.
class AnalyticsSdk {
public:
    // Starts the SDK and returns its handle.
    static std::shared_ptr<AnalyticsSdk> Start(const StartOptions& options);

    void Track(const std::string& eventName, const Dict& properties);
    void Flush();
    void Login(const std::string& loginId);
    void Logout();
    void ProfileSet(const Dict& properties);
    void ProfileSetOnce(const Dict& properties);
    // Starts an event timer; returns the timer's name.
    std::string TrackTimerStart(const std::string& eventName);
    void TrackTimerEnd(const std::string& eventName, const Dict& properties);
    void TrackTimerPause(const std::string& eventName);
    void TrackTimerResume(const std::string& eventName);
    void ClearTrackTimer();
    void RemoveTimer(const std::string& eventName);
    void RegisterSuperProperties(const Dict& properties);
    void UnregisterSuperProperty(const std::string& name);
    Dict GetSuperProperties();
    void ClearSuperProperties();
    void Identify(const std::string& distinctId);
    void HandleSchemeUrl(const std::string& url);
    void TrackAppInstall(const Dict& properties, bool disableCallback);
    void SetMaxCacheSize(int64_t bytes);
    void DeleteAll();
    void SetFlushBulkSize(int32_t size);
    void SetFlushInterval(int32_t milliseconds);
    void SetFlushNetworkPolicy(int32_t policy);

    // The SDK's own logger: an information line in the engine log, only while the
    // SDK's logging is on (it is off until a start turns it on).
    static void Log(std::string_view line);
    // Lines the logger was handed, written or not (tests).
    static std::vector<std::string> LoggedLines();

    // Test hooks.
    static CallJournal& Journal();
    // The next call of op (e.g. "track") throws std::runtime_error(message).
    static void FailNext(std::string op, std::string message);
    static void ResetForTests();

    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;
    AnalyticsSdk() = default;

private:
    void Call(const char* op, Dict args);

    Dict superProperties_;  // registered super properties
};

}  // namespace sdk::analytics
