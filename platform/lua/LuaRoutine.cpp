/*
 * Runs Lua code as an engine routine, one step per wait. The value to run is first sorted into a
 * Lua thread or a MoveNext table; the runner then steps it, turns what it yielded into a host-side
 * Wait, and suspends until that wait is over. Engine.WaitFor... functions return small marker
 * tables that the same translation recognises later. No stack index is kept across a suspension,
 * because the environment can be disposed meanwhile.
 */
#include "platform/lua/LuaRoutine.h"

#include "platform/core/AsyncOperation.h"
#include "platform/core/Debug.h"
#include "platform/lua/Registry.h"

namespace lua {

Coroutine::Coroutine(lua_State* L, int idx) : original_(CoreOf(L), L, idx) {
    // Made absolute because lua_newthread below pushes a value, which would shift a negative
    // index: with three values on the stack, -1 becomes 3.
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    if (lua_istable(L, idx)) {
        enumerator_ = original_;
    } else if (lua_isthread(L, idx)) {
        thread_ = original_;
    } else {
        // A plain function gets a thread of its own, with the function moved onto its stack ready
        // for the first resume. The Ref must be taken before the pop, since it then is what keeps
        // the thread from being collected.
        lua_State* T = lua_newthread(L);
        lua_pushvalue(L, idx);
        lua_xmove(L, T, 1);
        thread_ = Ref(CoreOf(L), L, -1);
        lua_pop(L, 1);
    }
}

bool Coroutine::IsEnumerator(lua_State* L, int i) {
    if (!lua_istable(L, i)) return false;
    lua_getfield(L, i, "MoveNext");
    bool fn = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return fn;
}

namespace {
enum class Marker { NextFrame, Seconds, Realtime, EndOfFrame, Operation };

// Holds only host values, so it stays usable after the Lua stack it was read from is cleared or
// gone.
struct Wait {
    Marker marker = Marker::NextFrame;
    double seconds = 0;
    std::shared_ptr<engine::AsyncOperation> op;
};

// The wait a yielded value (or an enumerator's Current) at idx of T asks for.
Wait WaitOf(lua_State* T, int idx) {
    Wait w;
    // Tests the exact type, so a numeric string such as "2" is not taken as seconds.
    if (lua_type(T, idx) == LUA_TNUMBER) {
        w.marker = Marker::Seconds;
        w.seconds = lua_tonumber(T, idx);
    } else if (lua_istable(T, idx)) {
        // Needs an absolute idx, as the first field pushed would shift a relative one. A missing
        // seconds field reads as 0, and an unknown kind keeps the next-frame default.
        lua_getfield(T, idx, "__wait");
        std::string kind = lua_isstring(T, -1) ? lua_tostring(T, -1) : "";
        lua_getfield(T, idx, "seconds");
        w.seconds = lua_tonumber(T, -1);
        lua_pop(T, 2);
        if (kind == "seconds") w.marker = Marker::Seconds;
        else if (kind == "realtime") w.marker = Marker::Realtime;
        else if (kind == "endofframe") w.marker = Marker::EndOfFrame;
    } else if (Convert<std::shared_ptr<engine::AsyncOperation>>::Is(T, idx) && !lua_isnil(T, idx)) {
        w.op = Convert<std::shared_ptr<engine::AsyncOperation>>::Get(T, idx);
        w.marker = Marker::Operation;
    }
    return w;
}

engine::Routine Await(Wait w) {
    switch (w.marker) {
        case Marker::NextFrame: co_await engine::NextFrame{}; break;
        case Marker::Seconds: co_await engine::WaitForSeconds{w.seconds}; break;
        case Marker::Realtime: co_await engine::WaitForSecondsRealtime{w.seconds}; break;
        case Marker::EndOfFrame: co_await engine::EndOfFrame{}; break;
        case Marker::Operation: co_await engine::WaitForOperation{w.op}; break;
    }
}

// Steps the table form once: t:MoveNext(); false when it has ended, else its Current's wait.
bool StepEnumerator(const Ref& table, Wait& wait) {
    lua_State* L = table.state();
    if (!L) return false;
    detail::TopGuard g(L);
    const int handler = PushTraceback(L);
    table.Push(L);
    const int t = lua_gettop(L);
    lua_getfield(L, t, "MoveNext");
    // The table is passed as self, making this the same as t:MoveNext(). Current is read only
    // after a true result, so the final step asks for no wait.
    lua_pushvalue(L, t);
    if (CountedPcall(table.core().get(), L, 1, 1, handler) != 0) ThrowTopError(L);
    if (!lua_toboolean(L, -1)) return false;
    lua_getfield(L, t, "Current");
    wait = WaitOf(L, lua_gettop(L));
    return true;
}

int MakeMarker(lua_State* L, const char* kind) {
    lua_newtable(L);
    lua_pushstring(L, kind);
    lua_setfield(L, -2, "__wait");
    // With an argument at 1 the new table sits at 2, so WaitForSeconds(3) stores seconds = 3.
    // WaitEnd clears the stack first, leaving the table at 1 and no seconds field.
    if (lua_gettop(L) >= 2) {
        lua_pushvalue(L, 1);
        lua_setfield(L, -2, "seconds");
    }
    return 1;
}
int WaitSeconds(lua_State* L) { luaL_checknumber(L, 1); return MakeMarker(L, "seconds"); }
int WaitRealtime(lua_State* L) { luaL_checknumber(L, 1); return MakeMarker(L, "realtime"); }
int WaitEnd(lua_State* L) { lua_settop(L, 0); return MakeMarker(L, "endofframe"); }
}  // namespace

void InstallRoutineMarkers(lua_State* L) {
    lua_getglobal(L, "Engine");
    // An existing Engine table is extended rather than replaced, so what it already holds
    // survives.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "Engine");
    }
    lua_pushcfunction(L, WaitSeconds);
    lua_setfield(L, -2, "WaitForSeconds");
    lua_pushcfunction(L, WaitRealtime);
    lua_setfield(L, -2, "WaitForSecondsRealtime");
    lua_pushcfunction(L, WaitEnd);
    lua_setfield(L, -2, "WaitForEndOfFrame");
    lua_pop(L, 1);
}

engine::Routine RunLuaRoutine(Coroutine c) {
    if (c.enumerator().valid()) {
        Ref table = c.enumerator();
        for (;;) {
            Wait w;
            if (!StepEnumerator(table, w)) co_return;
            co_await Await(std::move(w));
        }
    }
    Ref thread = c.thread();
    int nargs = 0;
    for (;;) {
        // Re-fetch the thread each step: the environment may be gone.
        lua_State* L = thread.state();
        if (!L) co_return;
        thread.Push(L);
        lua_State* T = lua_tothread(L, -1);
        lua_pop(L, 1);
        if (!T) co_return;
        // Resumed without arguments, so a yield in the Lua code returns nothing. Status 0 means
        // the function returned and the routine is done.
        int status = lua_resume(T, nargs);
        nargs = 0;
        if (status == 0) co_return;
        if (status != LUA_YIELD) {
            std::string msg = lua_tostring(T, -1) ? lua_tostring(T, -1) : "(non-string error)";
            // A failed thread keeps its stack, so the traceback can still be read from T. It is
            // built on L and copied to a host string before the pop.
            luaL_traceback(L, T, msg.c_str(), 0);
            std::string full = lua_tostring(L, -1);
            lua_pop(L, 1);
            throw LuaError(full);
        }
        Wait w;
        // With several yielded values the last decides: coroutine.yield(1, 2) waits two seconds.
        // Yielding nothing leaves the default, the next frame.
        if (int top = lua_gettop(T); top >= 1) w = WaitOf(T, top);
        lua_settop(T, 0);
        co_await Await(std::move(w));
    }
}

}  // namespace lua
