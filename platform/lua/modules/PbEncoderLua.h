#pragma once

namespace lua::modules::pb {

// Source of the Lua chunk that is pb.encode. Loaded with (ffi, findPlan,
// parseInteger) and returns the encode function. It runs as Lua so that
// LuaJIT compiles the table walk: reading fields through the C API costs
// several times more than the writing itself.
//   findPlan(name) -> the type's plan (see PushPlans), or raises
//   parseInteger(text) -> hi, lo of the 64-bit value written as text, or nil
const char* PbEncoderSource();

} // namespace lua::modules::pb
