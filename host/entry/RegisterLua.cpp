/*
 * Gathers the Lua registrations of this folder behind one call.
 */
#include "host/entry/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterHostEntryLua(lua::Registry& r) {
    ExposeSlotsGameManager(r);
    ExposeGameInitialView(r);
}

}  // namespace Corvina
