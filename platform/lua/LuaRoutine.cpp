#include "platform/lua/LuaRoutine.h"

#include "platform/core/AsyncOperation.h"
#include "platform/core/Debug.h"
#include "platform/lua/Registry.h"

namespace lua {

Coroutine::Coroutine(lua_State* L, int idx) : original_(CoreOf(L), L, idx) {
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    if (lua_isthread(L, idx)) {
        thread_ = original_;
    } else {
        lua_State* T = lua_newthread(L);
        lua_pushvalue(L, idx);
        lua_xmove(L, T, 1);
        thread_ = Ref(CoreOf(L), L, -1);
        lua_pop(L, 1);
    }
}

namespace {
enum class Marker { NextFrame, Seconds, Realtime, EndOfFrame, Operation };

int MakeMarker(lua_State* L, const char* kind) {
    lua_newtable(L);
    lua_pushstring(L, kind);
    lua_setfield(L, -2, "__wait");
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
        int status = lua_resume(T, nargs);
        nargs = 0;
        if (status == 0) co_return;
        if (status != LUA_YIELD) {
            std::string msg = lua_tostring(T, -1) ? lua_tostring(T, -1) : "(non-string error)";
            luaL_traceback(L, T, msg.c_str(), 0);
            std::string full = lua_tostring(L, -1);
            lua_pop(L, 1);
            throw LuaError(full);
        }
        Marker m = Marker::NextFrame;
        double seconds = 0;
        std::shared_ptr<engine::AsyncOperation> op;
        int top = lua_gettop(T);
        if (top >= 1) {
            if (lua_type(T, top) == LUA_TNUMBER) {
                m = Marker::Seconds;
                seconds = lua_tonumber(T, top);
            } else if (lua_istable(T, top)) {
                lua_getfield(T, top, "__wait");
                std::string kind = lua_isstring(T, -1) ? lua_tostring(T, -1) : "";
                lua_getfield(T, top, "seconds");
                seconds = lua_tonumber(T, -1);
                lua_pop(T, 2);
                if (kind == "seconds") m = Marker::Seconds;
                else if (kind == "realtime") m = Marker::Realtime;
                else if (kind == "endofframe") m = Marker::EndOfFrame;
            } else if (Convert<std::shared_ptr<engine::AsyncOperation>>::Is(T, top) && !lua_isnil(T, top)) {
                op = Convert<std::shared_ptr<engine::AsyncOperation>>::Get(T, top);
                m = Marker::Operation;
            }
        }
        lua_settop(T, 0);
        switch (m) {
            case Marker::NextFrame: co_await engine::NextFrame{}; break;
            case Marker::Seconds: co_await engine::WaitForSeconds{seconds}; break;
            case Marker::Realtime: co_await engine::WaitForSecondsRealtime{seconds}; break;
            case Marker::EndOfFrame: co_await engine::EndOfFrame{}; break;
            case Marker::Operation: co_await engine::WaitForOperation{op}; break;
        }
    }
}

}  // namespace lua
