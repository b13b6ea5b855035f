/*
 * Passes one registry to both Lua exposers of this folder.
 */
#include "host/net/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterHostNetLua(lua::Registry& r) {
    ExposeHttpClient(r);
    ExposeLinkManager(r);
}

}  // namespace Corvina
