/*
 * Runs the two expose functions of host/lua on one registry.
 */
#include "host/lua/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterHostLuaLua(lua::Registry& r) {
    ExposeLuaLifeCycles(r);
    ExposeLuaPanel(r);
}

}  // namespace Corvina
