// The modules that come ready-made: LPeg and LuaSocket from Debian, FFI from LuaJIT.
#include <lua.hpp>

#include "platform/lua/modules/NativeModules.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace lua::modules {

int OpenLpeg(lua_State* L) { return luaopen_lpeg(L); }

// LuaJIT keeps one C type state per Lua state and a second opening would replace
// it; the opened module is kept in package.loaded, so hand that out when present.
int OpenFfi(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "ffi");
        if (lua_istable(L, -1)) return 1;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, luaopen_ffi);
    lua_call(L, 0, 1);
    return 1;
}

// Only the C core: package.path is empty, so socket.lua's helpers are not loadable anyway.
int OpenSocket(lua_State* L) { return luaopen_socket_core(L); }

} // namespace lua::modules
