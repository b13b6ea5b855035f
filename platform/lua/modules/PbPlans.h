#pragma once

struct lua_State;

namespace lua::modules::pb {

class PbSchema;

// Pushes the tables the Lua-side codec walks: full type name (no leading dot)
// -> plan. A plan holds fields (in number order), num (field number -> field),
// nrec (hash size for a new table), proto3, and defaults (the fields that get a
// default value when decoding asks for it).
// A field holds: name, number, kind (descriptor.proto type number), wt (its wire
// type), encoded tags (t1, t2 or tx; packed pt1, pt2 or ptx), flags (rep,
// packed, packable, map, implicit, skip: not decodable), sub (message or map
// entry plan), enum (name -> number), names (number -> name) and etype for
// enums, others (the other members of its oneof), err (the error prefix naming
// it), and its default: dv (enums by name), dvn (enums by number), dvs (64-bit
// integers as with int64_as_string).
void PushPlans(lua_State* L, const PbSchema& schema);

} // namespace lua::modules::pb
