// The modules that come ready-made: LPeg and LuaSocket from Debian, FFI from LuaJIT.
#include <lua.hpp>

#include "platform/lua/modules/NativeModules.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace lua::modules {

int OpenLpeg(lua_State* L) { return luaopen_lpeg(L); }

int OpenFfi(lua_State* L) { return luaopen_ffi(L); }

// Only the C core: package.path is empty, so socket.lua's helpers are not loadable anyway.
int OpenSocket(lua_State* L) { return luaopen_socket_core(L); }

} // namespace lua::modules
