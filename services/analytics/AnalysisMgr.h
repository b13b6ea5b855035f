#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/lua/Stack.h"
#include "platform/sdk/common/Value.h"

namespace Corvina {

// The host's analytics manager: names and fills the host's own events (with the
// build-mode prefix) and sends them through EventAnalyticsAdapter; keeps the
// advertising identifier and the deep-link data for Lua and relays conversion and
// deep-link notifications to the bound Lua analytics table (called without the
// table as first argument). Main thread.
class AnalysisMgr {
public:
    static AnalysisMgr& Me();

    // Binds the Lua analytics table and, when there is one, requests the advertising id.
    void Init(const lua::Table& analysisMgr);
    // Forgets the Lua table; later relays call nothing.
    void ResetLua();
    // The identifier, "" until a non-empty one arrived.
    std::string GetAdvertisingId() const { return _advertisingId; }
    std::string GetGamePlayerLabel() const { return "M"; }

    // Relays to Lua "OnGetConversionData"(data) / "OnGetConversionDataFail"(code);
    // a Lua error reaches the caller.
    void OnGetConversionData(const std::string& conversionData);
    void OnGetConversionDataFail(const std::string& errorCode);
    // Replaces the deep-link store (null counts as empty), then calls Lua "OnSetDeepLinkData"().
    void OnSetDeepLinkData(const sdk::Dict* deepLinkData);
    void OnSetFakeDeepLinkData() {}
    // "" when absent; the text when the value is text; nothing when it is not text.
    std::optional<std::string> GetDeepLinkValueWithKey(const std::string& key) const;
    void ResetDeepLinkValueWithKey(const std::string& key);
    void ResetDeepLinkData();

    // "CSEnter" + stateName.
    void TrackStateUpdate(const std::string& stateName);
    // "CSStateError": str0 state, str1 message, str2 isHttpError, str3 isNetworkError,
    // str4 isLocal, str5 isFinalRetry (flags as "True"/"False"), integer0 retry count.
    void TrackError(const std::string& curState, const std::string& errorMsg, bool isHttpError, bool isNetworkError,
                    bool isFinalRetry, int32_t curRetryCount, bool isLocal);
    // "DownloadWebImage": str0 URL, integer0 time in 100-nanosecond ticks.
    void TrackWebImageDownloadTime(const std::string& imageUrl, int64_t downloadTicks);
    // "CSChangeCDN": str0 the link now in use.
    void TrackCDN(const std::string& curLink);

    sdk::Dict deepLinkData;  // deep-link data for Lua, replaced whole

    AnalysisMgr(const AnalysisMgr&) = delete;
    AnalysisMgr& operator=(const AnalysisMgr&) = delete;
    // Back to a fresh process state (tests).
    void ResetForTests();

private:
    AnalysisMgr() = default;
    // Prefixes the name by build mode and hands the event to EventAnalyticsAdapter.
    void TrackEvent(const std::string& eventName, sdk::Dict properties);
    // Calls the bound table's function name with args when both exist.
    template <class... A>
    void CallLua(const char* name, const A&... args);
    void OnAdvertisingId(const std::string& advertisingId);

    std::string _advertisingId;  // "" until the platform delivered one
    lua::Table _analysisMgr;     // the Lua analytics table
};

}  // namespace Corvina
