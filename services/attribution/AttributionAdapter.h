#pragma once
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/sdk/attribution/AttributionSdk.h"

namespace Corvina {

// Connects the game to the install attribution SDK: starts it at every boot, logs
// event and session outcomes, stores the install's attribution in the preference
// store and tracks events and revenue events by token. An engine component of the
// launch scene that becomes the instance when created and is kept across scene
// loads. Main thread.
class AttributionAdapter : public engine::Behaviour {
public:
    static inline const std::string LogTag = "[AttributionAdapter]";

    // Preference keys of the stored attribution.
    static inline const std::string KeyNetwork = "CV_ADJUST_NETWORK";
    static inline const std::string KeyCampaign = "CV_ADJUST_CAMPAIGN";
    static inline const std::string KeyAdgroup = "CV_ADJUST_ADGROUP";
    static inline const std::string KeyTrackerName = "CV_ADJUST_TRACKER_NAME";
    static inline const std::string KeyCreative = "CV_ADJUST_CREATIVE";

    // Creates the adapter's object in the active scene (what the launch scene's layout
    // holds). Returns the component.
    static AttributionAdapter* CreateInScene();

    // The instance, or null while there is none.
    static AttributionAdapter* Instance() { return inst.get(); }
    // True once InitSDK has started the SDK (for the rest of the process).
    static bool IsInitialized() { return isInitialized_; }
    // The first-launch event token (account setting CORVINA_ADJUST_FIRST_LAUNCH_TOKEN), "" without one.
    static std::string FirstLaunchEventToken();

    // Configures and starts the SDK; runs again at every boot.
    void InitSDK();
    // When started: tracks an event with the token; before: nothing.
    static void TrackEvent(const std::string& eventToken);
    // When started: tracks a revenue event; the transaction id only when not empty.
    static void TrackRevenueEvent(const std::string& eventToken, double amount, const std::string& currency,
                                  const std::string& transactionId);
    // Stores attribution under the five keys ("" for absent parts); with none, asks
    // the SDK for its current attribution and logs when it has none.
    static void LocalSaveAttribution(const std::optional<sdk::attribution::Attribution>& attribution);

    // The stored values, "" when none was stored.
    static std::string AttributionNetwork();
    static std::string AttributionCampaign();
    static std::string AttributionAdgroup();
    static std::string AttributionTrackerName();
    static std::string AttributionCreative();

    std::string appAndroidToken;  // app token of the attribution account for Android
    std::string appIOSToken;      // app token for the other mobile platform; unused here

    // Becomes the instance, keeps its object across scene loads and, where the layout
    // left them empty, takes the app tokens from the account settings.
    void Awake() override;

    // Back to a fresh process state (tests).
    static void ResetForTests();

private:
    static void OnEventSuccess(const sdk::attribution::EventSuccess& e);
    static void OnEventFailure(const sdk::attribution::EventFailure& e);
    static void OnSessionSuccess(const sdk::attribution::SessionSuccess& s);
    static void OnSessionFailure(const sdk::attribution::SessionFailure& s);
    static void OnAttributionChanged(const sdk::attribution::Attribution& a);
    static void OnDeferredDeeplink(const std::string& url);

    static inline engine::Handle<AttributionAdapter> inst;  // set when a component is created
    static inline bool isInitialized_ = false;              // the SDK was started
};

}  // namespace Corvina
