#pragma once

#include <cstdint>

struct lua_State;

namespace lua::modules::pb {

// int64_as_number / int64_as_string.
enum class Int64Mode { Number, String };

// Pushes a 64-bit integer: a number where a double holds it exactly (with
// int64_as_string: where it fits 32 bits), else a decimal string with a '#' prefix.
void PushInt64(lua_State* L, int64_t v, Int64Mode mode);
void PushUint64(lua_State* L, uint64_t v, Int64Mode mode);

} // namespace lua::modules::pb
