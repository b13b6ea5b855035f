/*
 * Passes analytics calls to one SDK object, held in analyticsWrapper, and turns its failures into
 * EventAnalyticsException. An operation that finds the wrapper null sends nothing; otherwise the
 * SDK call runs inside Guarded, which logs an error and rethrows it. Track and the JSON variants
 * enter Guarded before testing the wrapper, so malformed JSON raises even when the SDK is not
 * started. Init copies serverUrl, isEnableLog and networkType into the start options, so changes
 * to them must come before it.
 */
#include "services/analytics/EventAnalyticsAdapter.h"

#include <cctype>
#include <exception>

#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/common/AccountSettings.h"

namespace Corvina {

namespace {
constexpr std::string_view kWord = "EventAnalytics.";  // names the adapter in error reports
}

// The constructor reads the collection host setting, so that setting has to be in place before the
// first call. Since the object is never deleted, calls made late in process shutdown still find it
// alive.
EventAnalyticsAdapter& EventAnalyticsAdapter::Me() {
    // Created on first use, never destroyed.
    static EventAnalyticsAdapter* me = new EventAnalyticsAdapter();
    return *me;
}

EventAnalyticsAdapter::EventAnalyticsAdapter()
    : serverUrl(BuildServerUrl(sdk::AccountSettings::Get("CORVINA_ANALYTICS_HOST"))) {}

// Returns "" both for an unset host and for a refused one; the refused case also logs a warning.
std::string EventAnalyticsAdapter::BuildServerUrl(const std::string& host) {
    if (host.empty()) return {};
    // A host name only: anything that could turn it into another URL is refused.
    for (char c : host) {
        // The ranges are spelled out instead of using isalnum, so the result does not depend on
        // the locale. A port is refused too: "host:1" stops at ':'.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) {
            // The message leaves out the rejected value, so the configured host does not get into
            // the log.
            LogUtil::Warn("the analytics collection host setting is not a plain host name; ignored");
            return {};
        }
    }
    return "https://" + host + ":8007/sa?project=MM";
}

std::string EventAnalyticsAdapter::PluginVersionLabel() {
    std::string label = sdk::AccountSettings::Get("CORVINA_ANALYTICS_PLUGIN_VERSION");
    // A configured label is used exactly as written, with no lower-casing and no SdkVersion
    // appended.
    if (!label.empty()) return label;
    std::string word = engine::Application::platform();
    // tolower is undefined for negative values other than EOF, and plain char may be signed, hence
    // the cast to unsigned char first.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word + ":" + SdkVersion;
}

// The values must match the member initialisers in the header, or tests would start from a
// different state than a real process. Dropping the wrapper lets Init start the SDK again, and the
// host setting is read anew because the constructor runs just once.
void EventAnalyticsAdapter::ResetForTests() {
    _isFirstEvent = true;
    analyticsWrapper.reset();
    serverUrl = BuildServerUrl(sdk::AccountSettings::Get("CORVINA_ANALYTICS_HOST"));
    isEnableLog = false;
    networkType = 31;
}

// Returns whatever op returns, which covers void operations as well as those answering an
// optional. The label is the operation name put into the error text. Exceptions not derived from
// std::exception pass through unlogged and unwrapped.
template <class F>
auto EventAnalyticsAdapter::Guarded(std::string_view label, F&& op) -> decltype(op()) {
    try {
        return op();
    } catch (const std::exception& e) {
        std::string head = "Error Log: " + std::string(kWord) + std::string(label) + " Function Exception";
        // The cause's text goes into this log line but not into the new exception's what(). A
        // Flush failing with "disk full" logs "... Function Exception : disk full", while what()
        // ends at "Exception".
        sdk::analytics::AnalyticsSdk::Log(head + " : " + e.what());
        // This has to stay inside the catch block, because throw_with_nested picks up the
        // exception currently being handled.
        std::throw_with_nested(EventAnalyticsException(head));
    }
}

// Start runs outside Guarded, so an error from it reaches the caller unchanged. The wrapper then
// stays null and a later Init tries again.
void EventAnalyticsAdapter::Init() {
    if (analyticsWrapper) return;
    sdk::analytics::StartOptions o;
    o.serverUrl = serverUrl;
    o.enableLog = isEnableLog;
    o.networkType = networkType;
    o.autoTrack = false;
    analyticsWrapper = sdk::analytics::AnalyticsSdk::Start(o);
}

void EventAnalyticsAdapter::AddFirstEventLabel(sdk::Dict& properties) {
    if (!_isFirstEvent) return;
    // Cleared before the label is built and the event is sent, so a failure afterwards does not
    // give the label to the next event.
    _isFirstEvent = false;
    properties.Set("$lib_plugin_version", sdk::List{PluginVersionLabel()});
}

void EventAnalyticsAdapter::Track(const std::string& eventName, sdk::Dict* properties) {
    // Rejected ahead of the label step, so an event without a name leaves the label for the next
    // named one.
    if (eventName.empty()) {
        LogUtil::Error("EventAnalyticsAdapter: an event with an empty name cannot be tracked");
        return;
    }
    Guarded("Track", [&] {
        // Gives the label somewhere to go when the caller passed null. With a non-null pointer the
        // label is written into the caller's own dictionary.
        sdk::Dict none;
        sdk::Dict& props = properties ? *properties : none;
        // Consumed even before Init: an event dropped then still takes the label.
        AddFirstEventLabel(props);
        if (!analyticsWrapper) return;
        analyticsWrapper->Track(eventName, props);
    });
}

void EventAnalyticsAdapter::TrackJson(const std::string& eventName, const std::string& propertiesJson) {
    if (eventName.empty()) {
        LogUtil::Error("EventAnalyticsAdapter: an event with an empty name cannot be tracked");
        return;
    }
    // Uses the label "Track", so errors from here read the same as those from Track.
    Guarded("Track", [&] {
        // Parsing comes before the label step: bad JSON throws here and _isFirstEvent keeps its
        // value.
        sdk::Dict props = propertiesJson.empty() ? sdk::Dict() : sdk::ParseJsonObject(propertiesJson);
        AddFirstEventLabel(props);
        if (!analyticsWrapper) return;
        analyticsWrapper->Track(eventName, props);
    });
}

void EventAnalyticsAdapter::Flush() {
    if (!analyticsWrapper) return;
    Guarded("Flush", [&] { analyticsWrapper->Flush(); });
}

void EventAnalyticsAdapter::Login(const std::string& loginId) {
    if (!analyticsWrapper) return;
    Guarded("Login", [&] { analyticsWrapper->Login(loginId); });
}

void EventAnalyticsAdapter::Logout() {
    if (!analyticsWrapper) return;
    Guarded("Logout", [&] { analyticsWrapper->Logout(); });
}

void EventAnalyticsAdapter::ProfileSet(const sdk::Dict& properties) {
    if (!analyticsWrapper) return;
    Guarded("ProfileSet", [&] { analyticsWrapper->ProfileSet(properties); });
}

void EventAnalyticsAdapter::ProfileSetJson(const std::string& json) {
    if (json.empty()) {
        LogUtil::Error("EventAnalyticsAdapter: the profile values are empty; look at the calling code");
        return;
    }
    Guarded("ProfileSet", [&] {
        // Parsed before the wrapper is tested, so a caller's malformed JSON shows up even if the
        // SDK was never started.
        sdk::Dict props = sdk::ParseJsonObject(json);
        if (!analyticsWrapper) return;
        analyticsWrapper->ProfileSet(props);
    });
}

void EventAnalyticsAdapter::ProfileSetOnce(const sdk::Dict& properties) {
    if (!analyticsWrapper) return;
    Guarded("ProfileSetOnce", [&] { analyticsWrapper->ProfileSetOnce(properties); });
}

void EventAnalyticsAdapter::ProfileSetOnceJson(const std::string& json) {
    if (json.empty()) {
        LogUtil::Error("EventAnalyticsAdapter: the profile-once values are empty; look at the calling code");
        return;
    }
    Guarded("ProfileSetOnce", [&] {
        sdk::Dict props = sdk::ParseJsonObject(json);
        if (!analyticsWrapper) return;
        analyticsWrapper->ProfileSetOnce(props);
    });
}

std::optional<std::string> EventAnalyticsAdapter::TrackTimerStart(const std::string& eventName) {
    if (!analyticsWrapper) return std::nullopt;
    // The lambda states its return type because Guarded's own type is op's; that makes both
    // returns of this method an optional.
    return Guarded("TrackTimerStart", [&]() -> std::optional<std::string> { return analyticsWrapper->TrackTimerStart(eventName); });
}

void EventAnalyticsAdapter::TrackTimerEnd(const std::string& eventName, const sdk::Dict* properties) {
    if (!analyticsWrapper) return;
    // Null properties are sent as an empty dictionary, so the timer end still reaches the SDK.
    Guarded("TrackTimerEnd", [&] { analyticsWrapper->TrackTimerEnd(eventName, properties ? *properties : sdk::Dict()); });
}

void EventAnalyticsAdapter::TrackTimerPause(const std::string& eventName) {
    // An empty name is dropped without a log line; the other timer operations pass the name on as
    // given.
    if (!analyticsWrapper || eventName.empty()) return;
    Guarded("TrackTimerPause", [&] { analyticsWrapper->TrackTimerPause(eventName); });
}

void EventAnalyticsAdapter::TrackTimerResume(const std::string& eventName) {
    if (!analyticsWrapper) return;
    Guarded("TrackTimerResume", [&] { analyticsWrapper->TrackTimerResume(eventName); });
}

void EventAnalyticsAdapter::ClearTrackTimer() {
    if (!analyticsWrapper) return;
    Guarded("ClearTrackTimer", [&] { analyticsWrapper->ClearTrackTimer(); });
}

void EventAnalyticsAdapter::RemoveTimer(const std::string& eventName) {
    if (!analyticsWrapper) return;
    Guarded("RemoveTimer", [&] { analyticsWrapper->RemoveTimer(eventName); });
}

void EventAnalyticsAdapter::RegisterSuperProperties(const sdk::Dict* properties) {
    // Null and empty differ here: null sends nothing, while an empty dictionary is still
    // forwarded.
    if (!analyticsWrapper || !properties) return;
    Guarded("RegisterSuperProperties", [&] { analyticsWrapper->RegisterSuperProperties(*properties); });
}

void EventAnalyticsAdapter::RegisterSuperPropertiesJson(const std::string& json) {
    if (json.empty()) {
        LogUtil::Error("EventAnalyticsAdapter: the super-property values are empty; look at the calling code");
        return;
    }
    Guarded("RegisterSuperProperties", [&] {
        sdk::Dict props = sdk::ParseJsonObject(json);
        if (!analyticsWrapper) return;
        analyticsWrapper->RegisterSuperProperties(props);
    });
}

void EventAnalyticsAdapter::UnregisterSuperProperty(const std::string& name) {
    if (!analyticsWrapper || name.empty()) return;
    Guarded("UnregisterSuperProperty", [&] { analyticsWrapper->UnregisterSuperProperty(name); });
}

// An absent result means the SDK is not started; an empty dictionary means it is started and has
// no super properties.
std::optional<sdk::Dict> EventAnalyticsAdapter::GetSuperProperties() {
    if (!analyticsWrapper) return std::nullopt;
    return Guarded("GetSuperProperties", [&]() -> std::optional<sdk::Dict> { return analyticsWrapper->GetSuperProperties(); });
}

void EventAnalyticsAdapter::ClearSuperProperties() {
    if (!analyticsWrapper) return;
    Guarded("ClearSuperProperties", [&] { analyticsWrapper->ClearSuperProperties(); });
}

void EventAnalyticsAdapter::Identify(const std::string& distinctId) {
    if (!analyticsWrapper || distinctId.empty()) return;
    Guarded("Identify", [&] { analyticsWrapper->Identify(distinctId); });
}

void EventAnalyticsAdapter::HandleSchemeUrl(const std::string& url) {
    if (!analyticsWrapper || url.empty()) return;
    Guarded("HandleSchemeUrl", [&] { analyticsWrapper->HandleSchemeUrl(url); });
}

void EventAnalyticsAdapter::TrackAppInstall(const sdk::Dict* properties, bool disableCallback) {
    if (!analyticsWrapper) return;
    Guarded("TrackAppInstall", [&] { analyticsWrapper->TrackAppInstall(properties ? *properties : sdk::Dict(), disableCallback); });
}

void EventAnalyticsAdapter::SetAndroidMaxCacheSize(int64_t maxCacheSize) {
    if (!analyticsWrapper) return;
    Guarded("SetAndroidMaxCacheSize", [&] { analyticsWrapper->SetMaxCacheSize(maxCacheSize); });
}

void EventAnalyticsAdapter::DeleteAll() {
    if (!analyticsWrapper) return;
    Guarded("DeleteAll", [&] { analyticsWrapper->DeleteAll(); });
}

void EventAnalyticsAdapter::SetFlushBulkSize(int32_t bulkSize) {
    if (!analyticsWrapper) return;
    Guarded("SetFlushBulkSize", [&] { analyticsWrapper->SetFlushBulkSize(bulkSize); });
}

void EventAnalyticsAdapter::SetFlushInterval(int32_t interval) {
    if (!analyticsWrapper) return;
    Guarded("SetFlushInterval", [&] { analyticsWrapper->SetFlushInterval(interval); });
}

void EventAnalyticsAdapter::SetFlushNetworkPolicy(int32_t policy) {
    if (!analyticsWrapper) return;
    Guarded("SetFlushNetworkPolicy", [&] { analyticsWrapper->SetFlushNetworkPolicy(policy); });
}

}  // namespace Corvina
