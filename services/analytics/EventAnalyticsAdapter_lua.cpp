/*
 * Makes the analytics adapter callable from Lua scripts, which obtain the shared object through
 * Me. Methods with plain arguments are bound directly, while those taking a dictionary go through
 * lambdas that accept an optional one and turn a missing value into null or an empty dictionary,
 * as the adapter method requires.
 */
#include "platform/lua/Registry.h"
#include "services/analytics/DictLua.h"
#include "services/analytics/EventAnalyticsAdapter.h"
#include "services/analytics/RegisterLua.h"

namespace Corvina {

namespace {
using D = std::optional<sdk::Dict>;
// The pointer refers into the optional, so it is valid only as long as that optional lives. The
// lambdas below hold it as a by-value parameter for the whole call.
const sdk::Dict* Ptr(const D& d) { return d ? &*d : nullptr; }
}  // namespace

void ExposeEventAnalyticsAdapter(lua::Registry& r) {
    using A = EventAnalyticsAdapter;
    // Track's lambda owns its dictionary, so the first-event label is added to that copy and not
    // to the script's table. A missing dictionary still sends an empty one for ProfileSet and
    // ProfileSetOnce, but makes RegisterSuperProperties do nothing.
    r.Class<EventAnalyticsAdapter>("Corvina.EventAnalyticsAdapter")
        .Static("Me", &A::Me)
        .Method("Init", &A::Init)
        .Method("Track", [](A& a, std::string name, D props) { a.Track(name, props ? &*props : nullptr); })
        .Method("TrackJson", &A::TrackJson)
        .Method("Flush", &A::Flush)
        .Method("Login", &A::Login)
        .Method("Logout", &A::Logout)
        .Method("ProfileSet", [](A& a, D props) { a.ProfileSet(props.value_or(sdk::Dict())); })
        .Method("ProfileSetJson", &A::ProfileSetJson)
        .Method("ProfileSetOnce", [](A& a, D props) { a.ProfileSetOnce(props.value_or(sdk::Dict())); })
        .Method("ProfileSetOnceJson", &A::ProfileSetOnceJson)
        .Method("TrackTimerStart", &A::TrackTimerStart)
        .Method("TrackTimerEnd", [](A& a, std::string name, D props) { a.TrackTimerEnd(name, Ptr(props)); })
        .Method("TrackTimerPause", &A::TrackTimerPause)
        .Method("TrackTimerResume", &A::TrackTimerResume)
        .Method("ClearTrackTimer", &A::ClearTrackTimer)
        .Method("RemoveTimer", &A::RemoveTimer)
        .Method("RegisterSuperProperties", [](A& a, D props) { a.RegisterSuperProperties(Ptr(props)); })
        .Method("RegisterSuperPropertiesJson", &A::RegisterSuperPropertiesJson)
        .Method("UnregisterSuperProperty", &A::UnregisterSuperProperty)
        .Method("GetSuperProperties", &A::GetSuperProperties)
        .Method("ClearSuperProperties", &A::ClearSuperProperties)
        .Method("Identify", &A::Identify)
        .Method("HandleSchemeUrl", &A::HandleSchemeUrl)
        .Method("TrackAppInstall", [](A& a, D props, bool disableCallback) { a.TrackAppInstall(Ptr(props), disableCallback); })
        .Method("SetAndroidMaxCacheSize", &A::SetAndroidMaxCacheSize)
        .Method("SetiOSMaxCacheSize", &A::SetiOSMaxCacheSize)
        .Method("DeleteAll", &A::DeleteAll)
        .Method("SetFlushBulkSize", &A::SetFlushBulkSize)
        .Method("SetFlushInterval", &A::SetFlushInterval)
        .Method("SetFlushNetworkPolicy", &A::SetFlushNetworkPolicy);
}

}  // namespace Corvina
