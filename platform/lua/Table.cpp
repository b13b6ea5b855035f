/*
 * Table operations done on the Lua stack: each method gets the state, gives an empty, false or
 * zero result or does nothing when that is null, then pushes the table and works relative to the
 * top.
 */
#include "platform/lua/Stack.h"

namespace lua {

Function Table::GetFunction(std::string_view key) const {
    lua_State* L = state();
    if (!L) return {};
    detail::TopGuard g(L);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    if (!lua_isfunction(L, -1)) return {};
    // The Function is built before g is destroyed, while index -1 still holds the value.
    return Function(L, -1);
}

bool Table::HasFunction(std::string_view key) const {
    lua_State* L = state();
    if (!L) return false;
    detail::TopGuard g(L);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    return lua_isfunction(L, -1);
}

void Table::SetMetatable(const Table& mt) const {
    lua_State* L = state();
    if (!L) return;
    detail::TopGuard g(L);
    Push(L);
    mt.Push(L);
    lua_setmetatable(L, -2);
}

int Table::Length() const {
    lua_State* L = state();
    if (!L) return 0;
    detail::TopGuard g(L);
    Push(L);
    return static_cast<int>(lua_objlen(L, -1));
}

}  // namespace lua
