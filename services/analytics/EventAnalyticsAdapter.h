#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/sdk/common/Value.h"

namespace sdk::analytics { class AnalyticsSdk; }

namespace Corvina {

// The error an adapter operation raises when the SDK (or the JSON it was given)
// failed; the caught error is nested inside it (std::rethrow_if_nested).
class EventAnalyticsException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Facade over the event analytics SDK. Started once by the boot; every other
// operation does nothing (and answers nothing) until then. Main thread.
class EventAnalyticsAdapter {
public:
    static inline const std::string SdkVersion = "1.0.2_4.4.3_2.1.17";

    static EventAnalyticsAdapter& Me();

    // Starts the SDK unless it is started already.
    void Init();
    // True once Init has started the SDK.
    bool IsStarted() const { return analyticsWrapper != nullptr; }

    // Tracks an event; properties may be null. The first named event of the process
    // gets "$lib_plugin_version" added to the caller's dictionary.
    void Track(const std::string& eventName, sdk::Dict* properties);
    // As Track with the properties given as JSON object text ("" for none).
    void TrackJson(const std::string& eventName, const std::string& propertiesJson);
    void Flush();
    void Login(const std::string& loginId);
    void Logout();
    void ProfileSet(const sdk::Dict& properties);
    void ProfileSetJson(const std::string& json);
    void ProfileSetOnce(const sdk::Dict& properties);
    void ProfileSetOnceJson(const std::string& json);
    // The SDK's answer; nothing before Init.
    std::optional<std::string> TrackTimerStart(const std::string& eventName);
    void TrackTimerEnd(const std::string& eventName, const sdk::Dict* properties);
    void TrackTimerPause(const std::string& eventName);
    void TrackTimerResume(const std::string& eventName);
    void ClearTrackTimer();
    void RemoveTimer(const std::string& eventName);
    void RegisterSuperProperties(const sdk::Dict* properties);
    void RegisterSuperPropertiesJson(const std::string& json);
    void UnregisterSuperProperty(const std::string& name);
    // The super properties; nothing before Init.
    std::optional<sdk::Dict> GetSuperProperties();
    void ClearSuperProperties();
    void Identify(const std::string& distinctId);
    void HandleSchemeUrl(const std::string& url);
    void TrackAppInstall(const sdk::Dict* properties, bool disableCallback);
    void SetAndroidMaxCacheSize(int64_t maxCacheSize);
    // Does nothing on this platform.
    void SetiOSMaxCacheSize(int32_t maxCount) {}
    void DeleteAll();
    void SetFlushBulkSize(int32_t bulkSize);
    void SetFlushInterval(int32_t interval);
    void SetFlushNetworkPolicy(int32_t policy);

    // The label the first event carries: a setting, by default the engine's platform
    // word in lower case, ":" and SdkVersion ("android:1.0.2_4.4.3_2.1.17").
    static std::string PluginVersionLabel();
    // The collection endpoint built from the collection host setting; "" without one.
    static std::string BuildServerUrl(const std::string& host);

    std::string serverUrl;    // the SDK's collection endpoint
    bool isEnableLog = false;  // the SDK's own logging, passed at start
    int32_t networkType = 31;  // 2G 1 | 3G 2 | 4G 4 | Wi-Fi 8 | 5G 16

    EventAnalyticsAdapter(const EventAnalyticsAdapter&) = delete;
    EventAnalyticsAdapter& operator=(const EventAnalyticsAdapter&) = delete;

    // Back to a fresh process state (tests).
    void ResetForTests();

private:
    EventAnalyticsAdapter();
    // Runs op; an error becomes an SDK log line and a new EventAnalyticsException.
    template <class F>
    auto Guarded(std::string_view label, F&& op) -> decltype(op());
    void AddFirstEventLabel(sdk::Dict& properties);

    bool _isFirstEvent = true;  // until the first named track call
    std::shared_ptr<sdk::analytics::AnalyticsSdk> analyticsWrapper;  // the started SDK
};

}  // namespace Corvina
