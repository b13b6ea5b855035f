#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/lua/LuaRoutine.h"

namespace Corvina {

// The global host of routines for code that is not a component itself. Re-initialised
// at every boot on the new root; the old root's routines end with it.
class CoroutineUtil {
public:
    // The empty component that runs the routines.
    class CoroutineComponent : public engine::Behaviour {};

    static void Init(engine::GameObject* root);
    // Starts routine on the host component; an empty handle when there is no host.
    static engine::RoutineHandle StartCoroutine(engine::Routine routine);
    // A routine written in Lua (a function or coroutine).
    static engine::RoutineHandle StartLuaCoroutine(lua::Coroutine routine);
    static void StopCoroutine(const engine::RoutineHandle& handle);
    // Stops the Lua routine started from this function or coroutine.
    static void StopLuaCoroutine(lua_State* L, int idx);
    static CoroutineComponent* Component() { return _comp.get(); }

private:
    static inline engine::Handle<engine::GameObject> _root;
    static inline engine::Handle<CoroutineComponent> _comp;
    struct LuaStarted {
        lua::Ref original;
        engine::RoutineHandle handle;
    };
    static inline std::vector<LuaStarted> luaStarted_;
};

}  // namespace Corvina
