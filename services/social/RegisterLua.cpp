/*
 * Passes the one registry to each of the two social binding functions in turn.
 */
#include "services/social/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterSocialLua(lua::Registry& r) {
    ExposeFacebookUtility(r);
    ExposeAppleUtility(r);
}

}  // namespace Corvina
