#pragma once
// SDK values and dictionaries crossing the Lua binding: tables become dictionaries
// (or lists when their keys are 1..n), numbers with no fraction become integers.
#include "platform/lua/Stack.h"
#include "platform/sdk/common/Value.h"

namespace lua {

template <>
struct Convert<sdk::Value> {
    static void Push(lua_State* L, const sdk::Value& v);
    static bool Is(lua_State*, int) { return true; }
    static sdk::Value Get(lua_State* L, int i);
};

template <>
struct Convert<sdk::Dict> {
    static void Push(lua_State* L, const sdk::Dict& d);
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    // nil gives an empty dictionary; a table's string and number keys become text keys.
    static sdk::Dict Get(lua_State* L, int i);
};

}  // namespace lua
