#pragma once

namespace lua::modules::pb {

// Source of the Lua chunk that is pb.decode. Loaded with (ffi, findPlan, wide,
// options) and returns the decode function, which answers the table,
// or nil and a message for malformed bytes. Like the encoder it runs as Lua for
// LuaJIT to compile; it walks nested messages with its own stack, as returns
// out of recursion are not compiled.
//   findPlan(name, fn) -> the type's plan (see PushPlans), or raises
//   wide(hi, lo, kind, asString) -> a 64-bit value of that field kind as pb shows it
//   options: {enumAsName, int64AsString, defaults = "auto"|"use"|"none"}, kept current by pb.option
const char* PbDecoderSource();

} // namespace lua::modules::pb
