#pragma once

#include <string>

#include <lua.hpp>

#include "platform/lua/modules/NativeModules.h"

namespace lua::modules::testing {

// A bare LuaJIT state set up as the host does it: standard libraries, no file
// search paths, the native modules on package.preload.
class LuaTestState {
public:
    LuaTestState() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua_getglobal(L, "package");
        lua_pushliteral(L, "");
        lua_setfield(L, -2, "path");
        lua_pushliteral(L, "");
        lua_setfield(L, -2, "cpath");
        lua_getfield(L, -1, "preload");
        const luaL_Reg modules[] = {
            {"rapidjson", OpenRapidJson}, {"lpeg", OpenLpeg}, {"pb", OpenPb}, {"ffi", OpenFfi}, {"socket", OpenSocket},
        };
        for (const luaL_Reg& m : modules) {
            lua_pushcfunction(L, m.func);
            lua_setfield(L, -2, m.name);
        }
        lua_settop(L, 0);
        Run(R"(
            function eq(actual, expected, what)
                if actual ~= expected then
                    error((what or "value") .. ": expected <" .. tostring(expected) .. "> got <" .. tostring(actual) .. ">", 2)
                end
            end)");
    }
    ~LuaTestState() { lua_close(L); }
    LuaTestState(const LuaTestState&) = delete;
    LuaTestState& operator=(const LuaTestState&) = delete;

    // Runs a chunk; returns "" on success, else the error with its traceback.
    std::string Run(const std::string& code) {
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        lua_remove(L, -2);
        int handler = lua_gettop(L);
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, handler) != 0) {
            const char* s = lua_tostring(L, -1);
            error = s ? s : "(non-string error)";
        }
        lua_settop(L, 0);
        return error;
    }

    lua_State* L;
};

} // namespace lua::modules::testing
