#pragma once
#include "platform/core/Routine.h"
#include "platform/lua/Stack.h"

namespace lua {

// A routine written in Lua: a function or a coroutine. Each yield picks the wait:
// nothing → the next frame; a number → that many seconds of game time;
// Engine.WaitForSecondsRealtime(n), Engine.WaitForEndOfFrame() → those waits;
// an asynchronous operation → its completion. A Lua error ends it and is logged.
class Coroutine {
public:
    Coroutine() = default;
    Coroutine(lua_State* L, int idx);
    bool valid() const { return thread_.valid(); }
    const Ref& thread() const { return thread_; }
    // The Lua value passed in (function or thread), to stop it by identity later.
    const Ref& original() const { return original_; }

private:
    Ref thread_;    // the Lua thread that runs it
    Ref original_;  // what Lua passed
};

template <>
struct Convert<Coroutine> {
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isthread(L, i); }
    static Coroutine Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::Throw(L, i, "function or coroutine");
        return Coroutine(L, i);
    }
};

// The engine routine that steps c once per wait.
engine::Routine RunLuaRoutine(Coroutine c);
// Installs Engine.WaitForSeconds / WaitForSecondsRealtime / WaitForEndOfFrame in L.
void InstallRoutineMarkers(lua_State* L);

}  // namespace lua
