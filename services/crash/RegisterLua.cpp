/*
 * Passes the registry on to the crash adapter's Lua bindings.
 */
#include "services/crash/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterCrashLua(lua::Registry& r) { ExposeBackCrashAdapter(r); }

}  // namespace Corvina
