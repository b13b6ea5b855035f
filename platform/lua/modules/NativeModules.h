#pragma once

struct lua_State;

// Openers of the native Lua modules. Each is a lua_CFunction meant for
// package.preload: it pushes the module table and returns 1.
namespace lua::modules {

int OpenRapidJson(lua_State* L); // "rapidjson": JSON encode/decode, files, null/object/array markers
int OpenLpeg(lua_State* L);      // "lpeg": Debian's LPeg
int OpenPb(lua_State* L);        // "pb": protobuf messages over loaded descriptor sets
int OpenFfi(lua_State* L);       // "ffi": LuaJIT's FFI
int OpenSocket(lua_State* L);    // "socket": Debian's LuaSocket core

} // namespace lua::modules
