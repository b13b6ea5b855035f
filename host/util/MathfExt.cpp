/*
 * Applies std::pow per component, so a negative base with a fractional exponent gives NaN.
 */
#include "host/util/MathfExt.h"

#include <cmath>

namespace Extensions {

engine::Vector3 MathfExt::Pow(engine::Vector3 v, float f) { return {std::pow(v.x, f), std::pow(v.y, f), std::pow(v.z, f)}; }

}  // namespace Extensions
