// Array objects: a userdata holding its source, with 0-based element access.
#include "platform/lua/Array.h"

#include <cmath>
#include <exception>
#include <new>
#include <string>

#include "platform/lua/LuaError.h"

namespace lua {

namespace {
// Registry name of the metatable all array objects share; the userdata checks below recognise an
// array by it.
const char* const kMeta = "corvina.array";

// The userdata's content. Lua frees only the raw memory, so Gc has to run the destructor to
// release the share in the source.
struct ArrayBox {
    std::shared_ptr<ArraySource> source;
};

// Raises a Lua error for any other kind of value, where ToArray returns null.
ArraySource& SourceAt(lua_State* L, int idx) {
    return *static_cast<ArrayBox*>(luaL_checkudata(L, idx, kMeta))->source;
}

// The element index a key names, or -1 when it names none (not an integer, negative).
long long IndexOf(lua_State* L, int idx) {
    // Testing the type first keeps out numeric strings such as "1", which lua_tonumber would
    // convert.
    if (lua_type(L, idx) != LUA_TNUMBER) return -1;
    double d = lua_tonumber(L, idx);
    // The negated comparison also rejects NaN, and the upper limit keeps the cast in range. So 2.0
    // gives 2, while 0.5 and -1 give -1.
    if (!(d >= 0) || d != std::floor(d) || d > 9.0e15) return -1;
    return static_cast<long long>(d);
}

int Index(lua_State* L) {
    ArraySource& src = SourceAt(L, 1);
    if (lua_type(L, 2) == LUA_TSTRING) {
        size_t n;
        const char* k = lua_tolstring(L, 2, &n);
        if (std::string(k, n) == "Length") {
            lua_pushnumber(L, static_cast<lua_Number>(src.length()));
            return 1;
        }
        // Returning no results makes an unknown name read as nil.
        return 0;
    }
    long long i = IndexOf(L, 2);
    if (i < 0 || static_cast<size_t>(i) >= src.length()) return 0;  // nil outside 0 .. Length - 1
    // The text is copied out so that lua_error runs after the handler has finished with the
    // exception.
    std::string err;
    try {
        src.PushElement(L, static_cast<size_t>(i));
        return 1;
    } catch (const std::exception& e) {
        err = e.what();
    }
    lua_pushlstring(L, err.data(), err.size());
    return lua_error(L);
}

int NewIndex(lua_State* L) {
    ArraySource& src = SourceAt(L, 1);
    long long i = IndexOf(L, 2);
    std::string err;
    // Unlike a read, a write outside the range is an error. Length also ends here, since IndexOf
    // gives -1 for a string, so it cannot be assigned.
    if (i < 0 || static_cast<size_t>(i) >= src.length()) {
        // The key may be of any type, so Lua's own tostring renders it for the message.
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, 2);
        lua_call(L, 1, 1);
        err = std::string("array index ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?") +
              " is outside 0 .. Length - 1 (Length " + std::to_string(src.length()) + ")";
    } else {
        try {
            src.StoreElement(L, static_cast<size_t>(i), 3);
            return 0;
        } catch (const ArgError& e) {
            err = "array element " + std::to_string(i) + ": expected " + e.expected + ", got " + e.got;
        } catch (const std::exception& e) {
            err = std::string("array element ") + std::to_string(i) + ": " + e.what();
        }
    }
    lua_pushlstring(L, err.data(), err.size());
    return lua_error(L);
}

int Len(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(SourceAt(L, 1).length()));
    return 1;
}

int Eq(lua_State* L) {
    // PushArray makes a new userdata each time, so two reads of one field are equal only through
    // their storage address.
    ArraySource* a = ToArray(L, 1);
    ArraySource* b = ToArray(L, 2);
    lua_pushboolean(L, a && b && a->storage() == b->storage());
    return 1;
}

int ToString(lua_State* L) {
    std::string s = "Array: Length " + std::to_string(SourceAt(L, 1).length());
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int Gc(lua_State* L) {
    static_cast<ArrayBox*>(lua_touserdata(L, 1))->~ArrayBox();
    return 0;
}

void PushMetatable(lua_State* L) {
    // When the metatable already exists, luaL_newmetatable still leaves it on the stack, so both
    // paths end with it on top.
    if (!luaL_newmetatable(L, kMeta)) return;
    const luaL_Reg fns[] = {{"__index", Index}, {"__newindex", NewIndex}, {"__len", Len}, {"__eq", Eq},
                            {"__tostring", ToString}, {"__gc", Gc}, {nullptr, nullptr}};
    luaL_register(L, nullptr, fns);
    lua_pushliteral(L, "array");
    lua_setfield(L, -2, "__name");
}
}  // namespace

void PushArray(lua_State* L, std::shared_ptr<ArraySource> source, int anchor) {
    if (!source) {
        lua_pushnil(L);
        return;
    }
    // Made absolute before anything is pushed, as a push shifts what a negative index means: with
    // three values on the stack, -1 becomes 3.
    if (anchor < 0) anchor = lua_gettop(L) + anchor + 1;
    void* mem = lua_newuserdata(L, sizeof(ArrayBox));
    // The box is constructed before it gets its metatable, so Gc cannot meet raw memory.
    new (mem) ArrayBox{std::move(source)};
    PushMetatable(L);
    lua_setmetatable(L, -2);
    if (anchor > 0) {
        // The owner lives in the array's environment table, so it outlives the array.
        lua_createtable(L, 1, 0);
        lua_pushvalue(L, anchor);
        lua_rawseti(L, -2, 1);
        lua_setfenv(L, -2);
    }
}

ArraySource* ToArray(lua_State* L, int idx) {
    auto* box = static_cast<ArrayBox*>(luaL_testudata(L, idx, kMeta));
    return box ? box->source.get() : nullptr;
}

}  // namespace lua
