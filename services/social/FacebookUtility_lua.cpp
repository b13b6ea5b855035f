/*
 * Binds the Facebook calls for Lua under Corvina.FacebookUtility, leaving out initCount and
 * ResetForTests. FbLogAppEvent can be given its parameters as a plain Lua table.
 */
#include "platform/lua/Registry.h"
#include "services/analytics/DictLua.h"
#include "services/social/FacebookUtility.h"
#include "services/social/RegisterLua.h"

namespace Corvina {

void ExposeFacebookUtility(lua::Registry& r) {
    using F = FacebookUtility;
    r.Class<FacebookUtility>("Corvina.FacebookUtility")
        .Static("Me", &F::Me)
        .Method("FbInit", &F::FbInit)
        .Method("FbLogin", &F::FbLogin)
        .Method("FbLogOut", &F::FbLogOut)
        .Method("FbLogAppEvent", &F::FbLogAppEvent)
        .Method("SetUserProfile", &F::SetUserProfile);
}

}  // namespace Corvina
