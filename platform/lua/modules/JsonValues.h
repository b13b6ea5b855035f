#pragma once

struct lua_State;

// The values that mark JSON shapes in Lua, shared by the rapidjson module's parts.
namespace lua::modules::json {

// Upvalues every rapidjson function carries: the metatables given to decoded
// objects and arrays (and by rapidjson.object / rapidjson.array).
constexpr int kObjectMetaUpvalue = 1;
constexpr int kArrayMetaUpvalue = 2;

// Nesting deeper than this is refused by both directions.
constexpr int kMaxDepth = 1000;

// The address pushed as lightuserdata for JSON null (rapidjson.null).
const void* NullSentinel();

// True when the value at idx is rapidjson.null.
bool IsNull(lua_State* L, int idx);

void PushNull(lua_State* L);

} // namespace lua::modules::json
