/*
 * Replaces the stored table and the five callbacks together, so an empty function argument clears
 * the one held before and its event then reaches no Lua code.
 */
#include "host/lua/LuaLifeCycle.h"

void LuaCommonLifeCycle::Reset(lua::Table t, lua::Function awakeFunc, lua::Function startFunc, lua::Function enableFunc,
                               lua::Function disableFunc, lua::Function destroyFunc) {
    _luaTable = std::move(t);
    _awakeFunc = std::move(awakeFunc);
    _startFunc = std::move(startFunc);
    _enableFunc = std::move(enableFunc);
    _disableFunc = std::move(disableFunc);
    _destroyFunc = std::move(destroyFunc);
}
