/*
 * Decides whether a 64-bit integer can go to Lua as a number without losing digits, and otherwise
 * formats it as text that the encoder's parseInteger can read back.
 */
#include "platform/lua/modules/PbOptions.h"

#include <cstdio>

#include <lua.hpp>

namespace lua::modules::pb {

namespace {

bool ExactInDouble(int64_t v) {
    double d = static_cast<double>(v);
    // The range is tested before casting back, since INT64_MAX rounds up to 2^63, which int64_t
    // can't hold. The round trip then finds lost digits: 9007199254740993 comes back as
    // 9007199254740992 and is pushed as a string.
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 && static_cast<int64_t>(d) == v;
}

bool ExactInDouble(uint64_t v) {
    double d = static_cast<double>(v);
    return d < 18446744073709551616.0 && static_cast<uint64_t>(d) == v;
}

} // namespace

void PushInt64(lua_State* L, int64_t v, PbOptions::Int64 mode) {
    // In string mode the range covers both signed and unsigned 32-bit values, from INT32_MIN to
    // UINT32_MAX.
    bool asNumber = mode == PbOptions::Int64::Number ? ExactInDouble(v) : (v >= INT32_MIN && v <= UINT32_MAX);
    if (asNumber) {
        lua_pushnumber(L, static_cast<double>(v));
        return;
    }
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "#%lld", static_cast<long long>(v));
    lua_pushlstring(L, buf, static_cast<size_t>(n));
}

void PushUint64(lua_State* L, uint64_t v, PbOptions::Int64 mode) {
    bool asNumber = mode == PbOptions::Int64::Number ? ExactInDouble(v) : v <= UINT32_MAX;
    if (asNumber) {
        lua_pushnumber(L, static_cast<double>(v));
        return;
    }
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "#%llu", static_cast<unsigned long long>(v));
    lua_pushlstring(L, buf, static_cast<size_t>(n));
}

} // namespace lua::modules::pb
