/*
 * Gives Lua access to the two analytics classes through one call.
 */
#include "services/analytics/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterAnalyticsLua(lua::Registry& r) {
    ExposeAnalysisMgr(r);
    ExposeEventAnalyticsAdapter(r);
}

}  // namespace Corvina
