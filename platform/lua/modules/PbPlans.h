#pragma once

struct lua_State;

namespace lua::modules::pb {

class PbSchema;

// Pushes the tables the Lua-side encoder walks: full type name (no leading dot)
// -> plan {fields = {...}} with the fields in number order. A field holds its
// name, kind (descriptor.proto type number), encoded tags (t1, t2 or tx; packed
// pt1, pt2 or ptx), flags (rep, packed, map, implicit), its message or map
// entry plan (sub), enum names -> numbers (enum) with the enum's name (etype),
// and the error prefix that names the field (err).
void PushPlans(lua_State* L, const PbSchema& schema);

} // namespace lua::modules::pb
