/*
 * Makes the callback components available to Lua under their plain class names, with
 * engine::Behaviour as their base. Reset is the one member bound for each; the stored handles and
 * the engine callbacks are not exposed by these registrations.
 */
#include "host/lua/LuaLifeCycle.h"
#include "host/lua/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeLuaLifeCycles(lua::Registry& r) {
    r.Class<LuaCommonLifeCycle, engine::Behaviour>("LuaCommonLifeCycle").Method("Reset", &LuaCommonLifeCycle::Reset);
    r.Class<LuaUpdateLifeCycle, engine::Behaviour>("LuaUpdateLifeCycle").Method("Reset", &LuaUpdateLifeCycle::Reset);
    r.Class<LuaLateUpdateLifeCycle, engine::Behaviour>("LuaLateUpdateLifeCycle").Method("Reset", &LuaLateUpdateLifeCycle::Reset);
    r.Class<LuaFixedUpdateLifeCycle, engine::Behaviour>("LuaFixedUpdateLifeCycle").Method("Reset", &LuaFixedUpdateLifeCycle::Reset);
    r.Class<LuaApplicationPauseLifeCycle, engine::Behaviour>("LuaApplicationPauseLifeCycle")
        .Method("Reset", &LuaApplicationPauseLifeCycle::Reset);
}

}  // namespace Corvina
