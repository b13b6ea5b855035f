/*
 * Turns host events into prefixed analytics events and passes attribution news on to Lua. The
 * Track methods build a property dictionary and meet in TrackEvent, which sends through
 * EventAnalyticsAdapter. The On methods meet in CallLua, which does nothing until Init has bound a
 * table. State is stored before Lua is notified, so a handler called without arguments can read
 * the new value back from the manager.
 */
#include "services/analytics/AnalysisMgr.h"

#include "host/util/AppSetting.h"
#include "host/util/StringFormat.h"
#include "platform/sdk/analytics/AdvertisingId.h"
#include "services/analytics/EventAnalyticsAdapter.h"

namespace Corvina {

AnalysisMgr& AnalysisMgr::Me() {
    // Created on first use, never destroyed.
    static AnalysisMgr* me = new AnalysisMgr();
    return *me;
}

// Drops the Lua table without calling it, so this works whether or not one is bound.
void AnalysisMgr::ResetForTests() {
    _advertisingId.clear();
    _analysisMgr.reset();
    deepLinkData.Clear();
}

// The function is looked up by name on each call, so one added to the table after Init is found
// too. A missing table or function is skipped silently, while an error raised inside the Lua
// function passes through to the caller.
template <class... A>
void AnalysisMgr::CallLua(const char* name, const A&... args) {
    if (!_analysisMgr) return;
    lua::Function f = _analysisMgr.GetFunction(name);
    if (!f) return;
    f.Call(args...);
}

void AnalysisMgr::Init(const lua::Table& analysisMgr) {
    // Binding comes before the request so that the answer finds the table. An empty table object
    // unbinds the previous one and requests nothing.
    _analysisMgr = analysisMgr;
    if (!_analysisMgr) return;
    // The callback captures nothing and goes through Me(), so it holds no pointer of its own. It
    // ignores the success flag and error text; an empty id is what marks failure.
    sdk::AdvertisingId::Request([](const std::string& id, bool, const std::string&) { Me().OnAdvertisingId(id); });
}

void AnalysisMgr::OnAdvertisingId(const std::string& advertisingId) {
    // An empty answer keeps any earlier identifier and tells Lua nothing.
    if (advertisingId.empty()) return;
    _advertisingId = advertisingId;
    CallLua("GetAdvertisingIdSuccess");
}

// The identifier and deep-link data stay, and an identifier that arrives later is still stored.
void AnalysisMgr::ResetLua() { _analysisMgr.reset(); }

void AnalysisMgr::OnGetConversionData(const std::string& conversionData) { CallLua("OnGetConversionData", conversionData); }

void AnalysisMgr::OnGetConversionDataFail(const std::string& errorCode) { CallLua("OnGetConversionDataFail", errorCode); }

void AnalysisMgr::OnSetDeepLinkData(const sdk::Dict* data) {
    // The dictionary is copied, so the caller's pointer need only be valid during this call.
    deepLinkData = data ? *data : sdk::Dict();
    CallLua("OnSetDeepLinkData");
}

// For Lua, nil means the key exists with a value that is not text, while "" means no such key or
// an empty text.
std::optional<std::string> AnalysisMgr::GetDeepLinkValueWithKey(const std::string& key) const {
    const sdk::Value* v = deepLinkData.Find(key);
    if (!v) return std::string();
    if (const std::string* s = v->AsString()) return *s;
    return std::nullopt;
}

void AnalysisMgr::ResetDeepLinkValueWithKey(const std::string& key) { deepLinkData.Erase(key); }

void AnalysisMgr::ResetDeepLinkData() { deepLinkData.Clear(); }

void AnalysisMgr::TrackEvent(const std::string& eventName, sdk::Dict properties) {
    if (eventName.empty()) return;
    // The mode is read for each event. "CSEnterPresetting" becomes "DEBUG_CSEnterPresetting" in
    // debug mode and "Corvina_CSEnterPresetting" in the others.
    std::string name = AppSetting::IsDebugMode() ? Format("DEBUG_{0}", eventName) : Format("Corvina_{0}", eventName);
    EventAnalyticsAdapter::Me().Track(name, &properties);
}

void AnalysisMgr::TrackStateUpdate(const std::string& stateName) { TrackEvent("CSEnter" + stateName, {}); }

void AnalysisMgr::TrackError(const std::string& curState, const std::string& errorMsg, bool isHttpError,
                             bool isNetworkError, bool isFinalRetry, int32_t curRetryCount, bool isLocal) {
    // str4 is isLocal and str5 isFinalRetry, the reverse of the parameter order.
    TrackEvent("CSStateError", sdk::Dict{{"str0", curState},
                                         {"str1", errorMsg},
                                         {"str2", detail::ToText(isHttpError)},
                                         {"str3", detail::ToText(isNetworkError)},
                                         {"str4", detail::ToText(isLocal)},
                                         {"str5", detail::ToText(isFinalRetry)},
                                         {"integer0", curRetryCount}});
}

// Ticks stay 64-bit: 12345678901 ticks, about 1234.6 seconds, would not fit in 32 bits.
void AnalysisMgr::TrackWebImageDownloadTime(const std::string& imageUrl, int64_t downloadTicks) {
    TrackEvent("DownloadWebImage", sdk::Dict{{"str0", imageUrl}, {"integer0", downloadTicks}});
}

void AnalysisMgr::TrackCDN(const std::string& curLink) { TrackEvent("CSChangeCDN", sdk::Dict{{"str0", curLink}}); }

}  // namespace Corvina
