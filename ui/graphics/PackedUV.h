#pragma once
#include <bit>
#include <cstdint>

#include "host/util/FloatExtension.h"

namespace Corvina {

// pair(a, b): a and b as half floats, a in the high 16 bits, read as one float. The
// result is a bit pattern to copy into UV0, never to compute with.
inline float PackedPair(float a, float b) { return std::bit_cast<float>(Extensions::FloatExtension::PackHalves(a, b)); }

}  // namespace Corvina
