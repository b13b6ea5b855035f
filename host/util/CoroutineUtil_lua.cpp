/*
 * Makes the routine host callable from Lua, with one StopCoroutine for both ways of naming a
 * routine.
 */
#include "host/util/CoroutineUtil.h"
#include "host/util/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

namespace {
// StopCoroutine(handle) or StopCoroutine(the function or coroutine that was started).
int StopLua(lua_State* L, int first) {
    // Anything that is not a handle is taken as a started value; one that matches no running
    // routine stops nothing.
    if (lua::Convert<engine::RoutineHandle>::Is(L, first)) {
        CoroutineUtil::StopCoroutine(lua::Convert<engine::RoutineHandle>::Get(L, first));
    } else {
        CoroutineUtil::StopLuaCoroutine(L, first);
    }
    return 0;
}
}  // namespace

void ExposeCoroutineUtil(lua::Registry& r) {
    // StartCoroutine goes through StartLuaCoroutine, which records the started value for
    // StopCoroutine to find.
    r.Class<CoroutineUtil>("Corvina.CoroutineUtil")
        .Static("Init", &CoroutineUtil::Init)
        .Static("StartCoroutine", [](lua::Coroutine c) { return CoroutineUtil::StartLuaCoroutine(std::move(c)); })
        .RawStatic("StopCoroutine", &StopLua);
    r.Class<CoroutineUtil::CoroutineComponent, engine::Behaviour>("Corvina.CoroutineUtil.CoroutineComponent");
}

}  // namespace Corvina
