/*
 * Links the game to the attribution SDK through static state that the newest component takes over.
 * Awake fills empty tokens, and InitSDK must come after it, because the start uses the token held
 * at that moment and raises the flag both tracking methods test. SDK outcomes come back to static
 * handlers; session success and attribution change lead on to LocalSaveAttribution. That method
 * writes the preference keys which the getters read back, so stored values can be read without
 * asking the SDK again.
 */
#include "services/attribution/AttributionAdapter.h"

#include "host/util/LogUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Scene.h"
#include "platform/sdk/common/AccountSettings.h"

namespace Corvina {

namespace att = sdk::attribution;

// Do not hold the returned pointer across loads of the launch scene: the Awake of the next
// component destroys this object.
AttributionAdapter* AttributionAdapter::CreateInScene() {
    auto* go = engine::GameObject::Create("AttributionAdapter");
    return go->AddComponent<AttributionAdapter>();
}

std::string AttributionAdapter::FirstLaunchEventToken() {
    return sdk::AccountSettings::Get("CORVINA_ADJUST_FIRST_LAUNCH_TOKEN");
}

void AttributionAdapter::Awake() {
    // The launch scene's layout leaves the app tokens to the account settings.
    if (appAndroidToken.empty()) appAndroidToken = sdk::AccountSettings::Get("CORVINA_ADJUST_APP_TOKEN");
    // A token set by the layout wins, since only an empty one is looked up.
    if (appIOSToken.empty()) appIOSToken = sdk::AccountSettings::Get("CORVINA_ADJUST_IOS_APP_TOKEN");
    // Each load of the launch scene brings a new one; keeping every earlier one alive
    // across loads would pile up objects, so the newest replaces the previous.
    AttributionAdapter* previous = inst.get();
    // The previous pointer has to be read before this assignment, as the handle leads only to the
    // new component afterwards.
    inst = engine::Handle<AttributionAdapter>(this);
    // On the first launch previous is null and nothing is destroyed. The second test keeps a
    // repeated Awake from destroying its own object.
    if (previous && previous != this) engine::Object::Destroy(previous->gameObject());
    engine::SceneManager::DontDestroyOnLoad(gameObject());
}

// Drops the handle without destroying the object behind it, and leaves the stored preference
// values as they are.
void AttributionAdapter::ResetForTests() {
    inst.reset();
    isInitialized_ = false;
}

void AttributionAdapter::InitSDK() {
    const auto environment = att::Environment::Production;
    const auto logLevel = att::LogLevel::Info;
    att::Config config(appAndroidToken, environment);
    config.SetLogLevel(logLevel);
    // The handlers are static functions, so they stay callable after a soft restart has destroyed
    // the component that set them.
    config.SetEventSuccessDelegate(&OnEventSuccess);
    config.SetEventFailureDelegate(&OnEventFailure);
    config.SetSessionSuccessDelegate(&OnSessionSuccess);
    config.SetSessionFailureDelegate(&OnSessionFailure);
    config.SetAttributionChangedDelegate(&OnAttributionChanged);
    config.SetLaunchDeferredDeeplink(true);
    config.SetDeferredDeeplinkDelegate(&OnDeferredDeeplink);
    att::AttributionSdk::Start(config);
    // A new component does not clear this flag, so events sent between a soft restart and its
    // InitSDK still go out.
    isInitialized_ = true;
    att::AttributionSdk::GetGoogleAdId([](const std::string& id) { LogUtil::Log(LogTag + " Google Ad Id: " + id); });
    // The app token stays out of the log.
    LogUtil::Log(LogTag + " InitSDK environment : " + att::ToString(environment) + ", log level : " + att::ToString(logLevel));
}

void AttributionAdapter::TrackEvent(const std::string& eventToken) {
    if (!isInitialized_) return;
    att::AttributionSdk::TrackEvent(att::Event(eventToken));
}

void AttributionAdapter::TrackRevenueEvent(const std::string& eventToken, double amount, const std::string& currency,
                                           const std::string& transactionId) {
    if (!isInitialized_) return;
    att::Event e(eventToken);
    e.SetRevenue(amount, currency);
    if (!transactionId.empty()) e.SetTransactionId(transactionId);
    att::AttributionSdk::TrackEvent(e);
}

void AttributionAdapter::LocalSaveAttribution(const std::optional<att::Attribution>& attribution) {
    // A passed attribution is used even when all its parts are absent; only nullopt leads to
    // asking the SDK.
    std::optional<att::Attribution> a = attribution ? attribution : att::AttributionSdk::GetAttribution();
    // Returning before the first write keeps the values of an earlier save.
    if (!a) {
        LogUtil::Log(LogTag + " LocalSaveAttribution Attribution is null");
        return;
    }
    auto v = [](const std::optional<std::string>& s) { return s.value_or(""); };
    LogUtil::Log(LogTag + " LocalSaveAttribution network : " + v(a->network) + " / campaign : " + v(a->campaign) +
                 " / adgroup : " + v(a->adgroup) + " / trackerName : " + v(a->trackerName) +
                 " / creative : " + v(a->creative));
    // All five keys are written on each save, so an absent part clears the older value: after
    // campaign "c9", an attribution without a campaign leaves "".
    engine::PlayerPrefs::SetString(KeyNetwork, v(a->network));
    engine::PlayerPrefs::SetString(KeyCampaign, v(a->campaign));
    engine::PlayerPrefs::SetString(KeyAdgroup, v(a->adgroup));
    engine::PlayerPrefs::SetString(KeyTrackerName, v(a->trackerName));
    engine::PlayerPrefs::SetString(KeyCreative, v(a->creative));
}

// A key that was never written and a part saved as absent both read as "", so callers of these
// getters cannot tell them apart.
std::string AttributionAdapter::AttributionNetwork() { return engine::PlayerPrefs::GetString(KeyNetwork, ""); }
std::string AttributionAdapter::AttributionCampaign() { return engine::PlayerPrefs::GetString(KeyCampaign, ""); }
std::string AttributionAdapter::AttributionAdgroup() { return engine::PlayerPrefs::GetString(KeyAdgroup, ""); }
std::string AttributionAdapter::AttributionTrackerName() { return engine::PlayerPrefs::GetString(KeyTrackerName, ""); }
std::string AttributionAdapter::AttributionCreative() { return engine::PlayerPrefs::GetString(KeyCreative, ""); }

void AttributionAdapter::OnEventSuccess(const att::EventSuccess& e) {
    LogUtil::Log(LogTag + " OnEventSuccessCallback Adid : " + e.adid + ", Message : " + e.message +
                 ", Json : " + e.jsonResponse);
}

void AttributionAdapter::OnEventFailure(const att::EventFailure& e) {
    LogUtil::Log(LogTag + " OnEventFailureCallback : " + e.adid + ", Message : " + e.message + ", Json : " + e.jsonResponse);
}

void AttributionAdapter::OnSessionSuccess(const att::SessionSuccess& s) {
    LogUtil::Log(LogTag + " OnSessionSuccessCallback : " + s.adid + ", Message : " + s.message +
                 ", Json : " + s.jsonResponse);
    // No attribution is taken from the session data, so nullopt makes LocalSaveAttribution ask the
    // SDK for its current one.
    LocalSaveAttribution(std::nullopt);
}

void AttributionAdapter::OnSessionFailure(const att::SessionFailure& s) {
    LogUtil::Log(LogTag + " OnSessionFailureCallback : " + s.adid + ", Message : " + s.message +
                 ", Json : " + s.jsonResponse);
}

void AttributionAdapter::OnAttributionChanged(const att::Attribution& a) {
    LogUtil::Log(LogTag + " OnAttributionChangedCallBack ");
    LocalSaveAttribution(a);
}

// Only logs the link; no navigation is done here.
void AttributionAdapter::OnDeferredDeeplink(const std::string& url) {
    LogUtil::Log(LogTag + " OnDeferredDeeplinkCallback " + url);
}

}  // namespace Corvina
