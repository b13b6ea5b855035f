#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/common/CallJournal.h"

namespace sdk::ads {

// The two ad formats the mediation SDK serves here.
enum class AdFormat { Interstitial, Rewarded };
// Events of one ad unit.
enum class AdEvent { Loaded, LoadFailed, Displayed, Clicked, Hidden, DisplayFailed, RevenuePaid, RewardReceived };
std::string ToString(AdFormat f);
std::string ToString(AdEvent e);

// What the SDK reports when it is up.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

// The ad an event is about.
struct AdInfo {
    std::string adUnitIdentifier, networkName, placement;
    double revenue = 0;  // in USD
};
struct ErrorInfo {
    int code = 0;
    std::string message;
};
struct Reward {
    std::string label;
    int amount = 0;
};

// One unit event as delivered to a handler.
struct AdEventArgs {
    std::string adUnitId;
    AdInfo adInfo;
    ErrorInfo error;  // load and display failures
    Reward reward;    // reward received
};

// Stand-in for the ad mediation SDK. Calls are recorded in order (journal "ads"; the
// SDK key and ad unit ids are redacted in the file). Handlers are fired by tests and
// reach the host on the main thread in the frame after. A unit is ready once a
// "loaded" event was fired for it and until it is shown. Main thread.
class AdsSdk {
public:
    static void SetVerboseLogging(bool on);
    // Replaces the SDK-initialised handler.
    static void SetSdkInitializedHandler(std::function<void(const SdkConfiguration&)> handler);
    static void SetSdkKey(const std::string& key);
    static void InitializeSdk();
    // Adds a handler; a repeated registration of the same event adds another one.
    static void AddHandler(AdFormat format, AdEvent event, std::function<void(const AdEventArgs&)> handler);
    static void Load(AdFormat format, const std::string& adUnitId);
    // False until the unit was loaded and while the SDK has not come up.
    static bool IsReady(AdFormat format, const std::string& adUnitId);
    static void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = "",
                     const std::string& customData = "");

    // Test hooks.
    static void FireSdkInitialized(const SdkConfiguration& config);
    // Queues every handler of the event; Loaded makes the unit ready.
    static void Fire(AdFormat format, AdEvent event, const AdEventArgs& args = {});
    // "format.event" per registration, in order.
    static std::vector<std::string> Registrations();
    static CallJournal& Journal();
    static void ResetForTests();
};

}  // namespace sdk::ads
