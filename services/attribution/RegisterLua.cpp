/*
 * Registers this module's single Lua binding, the attribution adapter.
 */
#include "services/attribution/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterAttributionLua(lua::Registry& r) { ExposeAttributionAdapter(r); }

}  // namespace Corvina
