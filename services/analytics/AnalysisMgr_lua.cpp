/*
 * Publishes AnalysisMgr to Lua under the name Corvina.AnalysisMgr. The strings are the names
 * scripts use, so changing one breaks its callers even when the C++ method stays the same.
 * OnSetDeepLinkData goes through a lambda because the method takes a pointer: a missing argument
 * becomes null, and a present one lives just for the call, which copies it.
 */
#include "platform/lua/Registry.h"
#include "services/analytics/AnalysisMgr.h"
#include "services/analytics/DictLua.h"
#include "services/analytics/RegisterLua.h"

namespace Corvina {

void ExposeAnalysisMgr(lua::Registry& r) {
    using M = AnalysisMgr;
    // Scripts read Me as a value, without calling it: Corvina.AnalysisMgr.Me:Init(t).
    r.Class<AnalysisMgr>("Corvina.AnalysisMgr")
        .Static("Me", &M::Me)
        .Method("Init", &M::Init)
        .Method("ResetLua", &M::ResetLua)
        .Method("GetAdvertisingId", &M::GetAdvertisingId)
        .Method("GetGamePlayerLabel", &M::GetGamePlayerLabel)
        .Method("OnGetConversionData", &M::OnGetConversionData)
        .Method("OnGetConversionDataFail", &M::OnGetConversionDataFail)
        .Method("OnSetDeepLinkData",
                [](M& m, std::optional<sdk::Dict> data) { m.OnSetDeepLinkData(data ? &*data : nullptr); })
        .Method("OnSetFakeDeepLinkData", &M::OnSetFakeDeepLinkData)
        .Method("GetDeepLinkValueWithKey", &M::GetDeepLinkValueWithKey)
        .Method("ResetDeepLinkValueWithKey", &M::ResetDeepLinkValueWithKey)
        .Method("ResetDeepLinkData", &M::ResetDeepLinkData)
        .Method("TrackStateUpdate", &M::TrackStateUpdate)
        .Method("TrackError", &M::TrackError)
        .Method("TrackWebImageDownloadTime", &M::TrackWebImageDownloadTime)
        .Method("TrackCDN", &M::TrackCDN)
        .Field("deepLinkData", &M::deepLinkData);
}

}  // namespace Corvina
