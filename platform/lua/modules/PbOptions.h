#pragma once

#include <cstdint>

#include "platform/lua/modules/PbSchema.h"

struct lua_State;

namespace lua::modules::pb {

// What pb.option sets: how decoded values look.
struct PbOptions {
    enum class Int64 { Number, String };
    enum class Defaults { Auto, Use, None };

    bool enumAsName = true;       // enum_as_name / enum_as_value
    Int64 int64 = Int64::Number;  // int64_as_number / int64_as_string
    Defaults defaults = Defaults::Auto; // auto_default_values / use_default_values / no_default_values

    // True when absent scalar fields of this type get their defaults on decode:
    // always with use_default_values, for proto3 types in the automatic mode.
    bool FillsDefaults(const PbType& type) const {
        return defaults == Defaults::Use || (defaults == Defaults::Auto && type.proto3);
    }
};

// Pushes a 64-bit integer: a number where a double holds it exactly (with
// int64_as_string: where it fits 32 bits), else a decimal string with a '#' prefix.
void PushInt64(lua_State* L, int64_t v, PbOptions::Int64 mode);
void PushUint64(lua_State* L, uint64_t v, PbOptions::Int64 mode);

} // namespace lua::modules::pb
