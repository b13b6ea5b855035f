#pragma once
#include "platform/core/Routine.h"
#include "platform/lua/Stack.h"

namespace lua {

// A routine written in Lua: a function, a coroutine, or a table the binding presents
// as a routine (an enumerator: t:MoveNext() steps it and answers whether it goes on,
// t.Current then says the wait). Each yield (or Current) picks the wait:
// nothing → the next frame; a number → that many seconds of game time;
// Engine.WaitForSecondsRealtime(n), Engine.WaitForEndOfFrame() → those waits;
// an asynchronous operation → its completion. A Lua error ends it and is logged.
class Coroutine {
public:
    Coroutine() = default;
    Coroutine(lua_State* L, int idx);
    bool valid() const { return thread_.valid() || enumerator_.valid(); }
    const Ref& thread() const { return thread_; }
    // The table form (invalid for a function or coroutine).
    const Ref& enumerator() const { return enumerator_; }
    // True when the value at i is a table with a MoveNext function.
    static bool IsEnumerator(lua_State* L, int i);
    // The Lua value passed in (function or thread), to stop it by identity later.
    const Ref& original() const { return original_; }

private:
    Ref thread_;      // the Lua thread that runs it
    Ref enumerator_;  // or the table stepped by MoveNext
    Ref original_;    // what Lua passed
};

template <>
struct Convert<Coroutine> {
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isthread(L, i) || Coroutine::IsEnumerator(L, i); }
    static Coroutine Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::Throw(L, i, "function, coroutine or table with MoveNext");
        return Coroutine(L, i);
    }
};

// The engine routine that steps c once per wait.
engine::Routine RunLuaRoutine(Coroutine c);
// Installs Engine.WaitForSeconds / WaitForSecondsRealtime / WaitForEndOfFrame in L.
void InstallRoutineMarkers(lua_State* L);

}  // namespace lua
