#pragma once
#include <cmath>

namespace Corvina {

// A wave's period must be positive and finite: any other (negative or runaway
// settings) would spread NaN through every cell, so the row stays dark instead.
inline bool UsablePeriod(double p) { return p > 0.0 && std::isfinite(p); }

}  // namespace Corvina
