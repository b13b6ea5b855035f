#pragma once
#include <string>

#include "pinball/proto/pinball_moves.pb.h"

namespace Corvina {

// Appends run to out in the canonical proto3 JSON form with the schema's field
// names (as protobuf's printer with preserved names writes it: fields holding their
// default value left out, floats with 6 significant digits when
// that reads back exactly, else 9, NaN and
// infinities as "NaN", "Infinity", "-Infinity"). Written by hand because the
// store answers one of these per ball the Lua game drops.
void AppendRunJson(const Pinball_moves& run, std::string& out);

}  // namespace Corvina
