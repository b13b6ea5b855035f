#include "platform/lua/modules/JsonValues.h"

#include <lua.hpp>

namespace lua::modules::json {

namespace {
// Only its address matters: it makes rapidjson.null unlike any other lightuserdata.
const char kNullTag = 0;
} // namespace

const void* NullSentinel() { return &kNullTag; }

bool IsNull(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TLIGHTUSERDATA && lua_touserdata(L, idx) == NullSentinel();
}

void PushNull(lua_State* L) { lua_pushlightuserdata(L, const_cast<void*>(NullSentinel())); }

} // namespace lua::modules::json
