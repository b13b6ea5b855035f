/*
 * Keeps the ad calls and their state in one process-wide object and records them in a journal.
 * Load and InitializeSdk only record; readiness and initialisation change when Fire or
 * FireSdkInitialized plays an event. Those two update the state first and then post the matching
 * handlers to the callback queue with copies of their arguments.
 */
#include "platform/sdk/ads/AdsSdk.h"

#include <map>
#include <set>

#include "platform/core/Debug.h"
#include "platform/sdk/common/CallbackQueue.h"

namespace sdk::ads {

std::string ToString(AdFormat f) { return f == AdFormat::Interstitial ? "interstitial" : "rewarded"; }

std::string ToString(AdEvent e) {
    switch (e) {
        case AdEvent::Loaded: return "loaded";
        case AdEvent::LoadFailed: return "load_failed";
        case AdEvent::Displayed: return "displayed";
        case AdEvent::Clicked: return "clicked";
        case AdEvent::Hidden: return "hidden";
        case AdEvent::DisplayFailed: return "display_failed";
        case AdEvent::RevenuePaid: return "revenue_paid";
        case AdEvent::RewardReceived: return "reward_received";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

namespace {
struct Registration {
    AdFormat format;
    AdEvent event;
    std::function<void(const AdEventArgs&)> handler;
};
struct SdkState {
    CallJournal journal{"ads"};
    std::function<void(const SdkConfiguration&)> initHandler;
    std::vector<Registration> handlers;
    // Format and ad unit pairs that had a Loaded event and have not been shown since.
    std::set<std::pair<AdFormat, std::string>> ready;
    bool up = false;  // initialised successfully
};
SdkState& S() {
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static SdkState s;
    return s;
}
}  // namespace

void AdsSdk::SetVerboseLogging(bool on) { S().journal.Record("set_verbose_logging", {{"on", on}}); }

void AdsSdk::SetSdkInitializedHandler(std::function<void(const SdkConfiguration&)> handler) {
    CallbackQueue::Install();
    S().initHandler = std::move(handler);
    S().journal.Record("set_sdk_initialized_handler", {});
}

void AdsSdk::SetSdkKey(const std::string& key) {
    S().journal.Record("set_sdk_key", {{"sdk_key", key}}, {"sdk_key"});
    if (key.empty()) engine::Debug::Log("ads SDK: no SDK key configured; running unconfigured, calls are only recorded");
}

void AdsSdk::InitializeSdk() { S().journal.Record("initialize_sdk", {}); }

void AdsSdk::AddHandler(AdFormat format, AdEvent event, std::function<void(const AdEventArgs&)> handler) {
    CallbackQueue::Install();
    // Handlers add up and are not checked for duplicates: registering one twice for the same event
    // makes it run twice, in the order added.
    S().handlers.push_back({format, event, std::move(handler)});
    S().journal.Record("add_handler", {{"format", ToString(format)}, {"event", ToString(event)}});
}

void AdsSdk::Load(AdFormat format, const std::string& adUnitId) {
    S().journal.Record("load", {{"format", ToString(format)}, {"ad_unit", adUnitId}}, {"ad_unit"});
}

bool AdsSdk::IsReady(AdFormat format, const std::string& adUnitId) {
    S().journal.Record("is_ready", {{"format", ToString(format)}, {"ad_unit", adUnitId}}, {"ad_unit"});
    // A loaded ad does not count until initialisation has succeeded.
    return S().up && S().ready.count({format, adUnitId}) > 0;
}

void AdsSdk::Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
                  const std::string& customData) {
    // Showing uses the ad up, so IsReady is false until another Loaded event. For a pair that was
    // not ready the erase does nothing.
    S().ready.erase({format, adUnitId});
    S().journal.Record("show",
                       {{"format", ToString(format)}, {"ad_unit", adUnitId}, {"placement", placement},
                        {"custom_data", customData}},
                       {"ad_unit"});
}

void AdsSdk::FireSdkInitialized(const SdkConfiguration& config) {
    CallbackQueue::Install();
    // A later failed initialisation turns this off again, even after a success.
    S().up = config.isSuccessfullyInitialized;
    S().journal.Record("callback", {{"kind", "sdk_initialized"}, {"success", config.isSuccessfullyInitialized}});
    if (!S().initHandler) return;
    // The posted call owns its copy, so replacing or clearing the handler afterwards does not
    // affect it.
    auto handler = S().initHandler;
    CallbackQueue::Post([handler, config] { handler(config); });
}

void AdsSdk::Fire(AdFormat format, AdEvent event, const AdEventArgs& args) {
    CallbackQueue::Install();
    // Marked before the handlers are posted, so a Loaded handler can already find the ad ready.
    // Other events, LoadFailed included, leave the set as it is.
    if (event == AdEvent::Loaded) S().ready.insert({format, args.adUnitId});
    S().journal.Record("callback", {{"kind", ToString(format) + "." + ToString(event)}});
    for (const auto& r : S().handlers)
        if (r.format == format && r.event == event) {
            auto handler = r.handler;
            CallbackQueue::Post([handler, args] { handler(args); });
        }
}

std::vector<std::string> AdsSdk::Registrations() {
    std::vector<std::string> out;
    // Listed in the order added, with repeats kept.
    for (const auto& r : S().handlers) out.push_back(ToString(r.format) + "." + ToString(r.event));
    return out;
}

CallJournal& AdsSdk::Journal() { return S().journal; }

void AdsSdk::ResetForTests() {
    // Calls already posted hold their own handler copies, so clearing the state here does not
    // withdraw them.
    S().journal.Clear();
    S().initHandler = nullptr;
    S().handlers.clear();
    S().ready.clear();
    S().up = false;
}

}  // namespace sdk::ads
