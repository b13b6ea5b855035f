/*
 * Makes the attribution adapter usable from Lua and teaches the binding layer to build an
 * attribution from a plain table. The converter serves the LocalSaveAttribution binding, where a
 * table becomes an attribution and nil an empty optional.
 */
#include "platform/lua/Registry.h"
#include "services/attribution/AttributionAdapter.h"
#include "services/attribution/RegisterLua.h"

namespace lua {

// An attribution from Lua: a table with the fields network, campaign, adgroup,
// trackerName and creative (each optional).
template <>
struct Convert<sdk::attribution::Attribution> {
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static sdk::attribution::Attribution Get(lua_State* L, int i) {
        // Checked again here so that Table is not built on a value of another type.
        if (!lua_istable(L, i)) detail::Throw(L, i, "table");
        Table t(L, i);
        sdk::attribution::Attribution a;
        // Reading as optional keeps a missing field absent: { network = "Unity", creative =
        // "banner" } leaves the other three parts without a value, and they are later stored as
        // "".
        a.network = t.Get<std::optional<std::string>>("network");
        a.campaign = t.Get<std::optional<std::string>>("campaign");
        a.adgroup = t.Get<std::optional<std::string>>("adgroup");
        a.trackerName = t.Get<std::optional<std::string>>("trackerName");
        a.creative = t.Get<std::optional<std::string>>("creative");
        return a;
    }
};

}  // namespace lua

namespace Corvina {

void ExposeAttributionAdapter(lua::Registry& r) {
    using A = AttributionAdapter;
    // Static properties run their getter when read, so IsInitialized turns true for a script once
    // InitSDK has run.
    r.Class<AttributionAdapter, engine::Behaviour>("Corvina.AttributionAdapter")
        .Static("Instance", &A::Instance)
        .StaticProperty("IsInitialized", &A::IsInitialized)
        .Method("InitSDK", &A::InitSDK)
        .Static("TrackEvent", &A::TrackEvent)
        .Static("TrackRevenueEvent", &A::TrackRevenueEvent)
        .Static("LocalSaveAttribution",
                [](std::optional<sdk::attribution::Attribution> a) { A::LocalSaveAttribution(a); })
        .StaticProperty("AttributionNetwork", &A::AttributionNetwork)
        .StaticProperty("AttributionCampaign", &A::AttributionCampaign)
        .StaticProperty("AttributionAdgroup", &A::AttributionAdgroup)
        .StaticProperty("AttributionTrackerName", &A::AttributionTrackerName)
        .StaticProperty("AttributionCreative", &A::AttributionCreative);
}

}  // namespace Corvina
