// The "rapidjson" Lua module: the functions scripts call, over JsonEncoder and JsonDecoder.
#include <new>
#include <string>

#include <lua.hpp>
#include <rapidjson/rapidjson.h>

#include "platform/lua/modules/ByteBuffer.h"
#include "platform/lua/modules/JsonDecoder.h"
#include "platform/lua/modules/JsonEncoder.h"
#include "platform/lua/modules/JsonValues.h"
#include "platform/lua/modules/ModuleFiles.h"
#include "platform/lua/modules/NativeModules.h"

namespace lua::modules {

namespace {

using json::kArrayMetaUpvalue;
using json::kObjectMetaUpvalue;

// Upvalue pseudo-indices refer to the C closure now running, so this and ArrayMeta() work only in
// calls made through the closures OpenRapidJson builds. Pushes and lua_settop do not shift them.
int ObjectMeta() { return lua_upvalueindex(kObjectMetaUpvalue); }
int ArrayMeta() { return lua_upvalueindex(kArrayMetaUpvalue); }

// Follows Lua truthiness: an absent field reads as nil and gives false, but 0 and "" count as
// true, so {pretty = 0} turns pretty printing on.
bool Flag(lua_State* L, int options, const char* name) {
    lua_getfield(L, options, name);
    bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

// Absent or nil options keep the defaults of EncodeOptions; any other value that is not a table
// raises a Lua argument error.
json::EncodeOptions ReadOptions(lua_State* L, int idx) {
    json::EncodeOptions options;
    if (lua_isnoneornil(L, idx)) return options;
    luaL_checktype(L, idx, LUA_TTABLE);
    options.pretty = Flag(L, idx, "pretty");
    options.sortKeys = Flag(L, idx, "sort_keys");
    options.emptyTableAsArray = Flag(L, idx, "empty_table_as_array");
    return options;
}

// Encodes the value at idx into out. On failure pushes the message and returns false;
// the caller raises it once no C++ object of this frame is alive.
bool EncodeInto(lua_State* L, int idx, const json::EncodeOptions& options, ByteBuffer& out) {
    int top = lua_gettop(L);
    std::string error;
    try {
        json::JsonEncoder encoder(L, ObjectMeta(), ArrayMeta(), options, out);
        encoder.Encode(idx);
        return true;
    } catch (const json::EncodeError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    // An encoder stopped partway can leave values pushed, so the stack is cut back first and the
    // message lands directly above the caller's own values.
    lua_settop(L, top);
    lua_pushlstring(L, error.data(), error.size());
    return false;
}

// Holds the ByteBuffer in its own frame, so it is destroyed before Encode or Dump calls lua_error,
// which may jump past destructors. Either result leaves one string on top: the text or the
// message.
bool PushEncoded(lua_State* L, int idx, const json::EncodeOptions& options) {
    ByteBuffer out;
    if (!EncodeInto(L, idx, options, out)) return false;
    lua_pushlstring(L, out.Data(), out.Size());
    return true;
}

int Encode(lua_State* L) {
    // Refuses a call with no argument but lets an explicit nil through, which encodes as "null".
    luaL_checkany(L, 1);
    json::EncodeOptions options = ReadOptions(L, 2);
    if (!PushEncoded(L, 1, options)) {
        lua_pushfstring(L, "rapidjson.encode: %s", lua_tostring(L, -1));
        return lua_error(L);
    }
    return 1;
}

// Takes the text with its length, so a NUL byte does not end it. The argument stays on the stack,
// which keeps the text alive while the decoder reads it.
int Decode(lua_State* L) {
    size_t length;
    const char* text = luaL_checklstring(L, 1, &length);
    json::JsonDecoder decoder(L, ObjectMeta(), ArrayMeta());
    return decoder.Decode(text, length);
}

int Load(lua_State* L) {
    std::string path = luaL_checkstring(L, 1);
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        lua_pushnil(L);
        lua_pushlstring(L, error.data(), error.size());
        return 2;
    }
    // DecodeInPlace gets a writable buffer. bytes is declared before the decoder and so outlives
    // it.
    json::JsonDecoder decoder(L, ObjectMeta(), ArrayMeta());
    return decoder.DecodeInPlace(bytes.data(), bytes.size());
}

// Writes the text on top of the stack to path; pushes true, or false and a message.
int WriteText(lua_State* L, const std::string& path) {
    size_t length;
    const char* text = lua_tolstring(L, -1, &length);
    std::string error;
    if (WriteFileReplacing(path, text, length, error)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

// Bad arguments and unencodable values raise, while a failed write returns false and a message.
// Encoding finishes before the file is touched, so dumping {0/0} over an existing file leaves that
// file as it was.
int Dump(lua_State* L) {
    luaL_checkany(L, 1);
    luaL_checkstring(L, 2);
    json::EncodeOptions options = ReadOptions(L, 3);
    if (!PushEncoded(L, 1, options)) {
        lua_pushfstring(L, "rapidjson.dump: %s", lua_tostring(L, -1));
        return lua_error(L);
    }
    return WriteText(L, lua_tostring(L, 2));
}

// Marks the caller's own table and returns it, not a copy, replacing whatever metatable it had.
// With nil or no argument it marks a new table; both branches leave the table alone at index 1.
int Mark(lua_State* L, int meta) {
    if (lua_isnoneornil(L, 1)) {
        lua_settop(L, 0);
        lua_newtable(L);
    } else {
        luaL_checktype(L, 1, LUA_TTABLE);
        lua_settop(L, 1);
    }
    lua_pushvalue(L, meta);
    lua_setmetatable(L, 1);
    return 1;
}

int MakeObject(lua_State* L) { return Mark(L, ObjectMeta()); }
int MakeArray(lua_State* L) { return Mark(L, ArrayMeta()); }

// True when the value is a table whose metatable is meta or says __jsontype = kind.
bool HasShape(lua_State* L, int meta, const char* kind) {
    if (lua_type(L, 1) != LUA_TTABLE || !lua_getmetatable(L, 1)) return false;
    if (lua_rawequal(L, -1, meta)) return true;
    lua_pushliteral(L, "__jsontype");
    // A raw read ignores any __index on the metatable itself, so only a marker stored directly in
    // it counts.
    lua_rawget(L, -2);
    const char* s = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    return s && std::string(s) == kind;
}

// HasShape can leave the metatable and a field on the stack; returning 1 hands the script only the
// boolean pushed above them.
int IsObject(lua_State* L) {
    lua_pushboolean(L, HasShape(L, ObjectMeta(), "object"));
    return 1;
}

int IsArray(lua_State* L) {
    lua_pushboolean(L, HasShape(L, ArrayMeta(), "array"));
    return 1;
}

void PushMarkerMeta(lua_State* L, const char* kind) {
    lua_createtable(L, 0, 1);
    lua_pushstring(L, kind);
    lua_setfield(L, -2, "__jsontype");
}

} // namespace

int OpenRapidJson(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"encode", Encode}, {"decode", Decode},     {"load", Load},         {"dump", Dump},
        {"object", MakeObject}, {"array", MakeArray}, {"isobject", IsObject}, {"isarray", IsArray},
    };
    lua_createtable(L, 0, 12);
    int module = lua_gettop(L);
    PushMarkerMeta(L, "object");
    PushMarkerMeta(L, "array");
    static_assert(kObjectMetaUpvalue == 1 && kArrayMetaUpvalue == 2);
    // Each closure takes copies of both marker tables, object first, to match the upvalue numbers
    // asserted above. lua_pushcclosure pops the copies and lua_setfield the closure, so module + 1
    // and module + 2 stay valid on every pass.
    for (const luaL_Reg& f : kFunctions) {
        lua_pushvalue(L, module + 1);
        lua_pushvalue(L, module + 2);
        lua_pushcclosure(L, f.func, 2);
        lua_setfield(L, module, f.name);
    }
    // Drops the two marker tables from the stack; the closures' upvalues keep them alive.
    lua_settop(L, module);
    json::PushNull(L);
    lua_setfield(L, module, "null");
    lua_pushliteral(L, "rapidjson");
    lua_setfield(L, module, "_NAME");
    lua_pushliteral(L, RAPIDJSON_VERSION_STRING);
    lua_setfield(L, module, "_VERSION");
    return 1;
}

} // namespace lua::modules
