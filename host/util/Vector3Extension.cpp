/*
 * Converts colours between gamma and linear space and compares vectors, one component at a time,
 * through two file-local scalar helpers.
 */
#include "host/util/Vector3Extension.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace Extensions {

using engine::Vector3;

static float ToLinear(float c) { return c * (c * (c * 0.30530602f + 0.68217111f) + 0.012522878f); }

static float ToGamma(float c) {
    // A negative base with this fractional exponent would give NaN, so c is raised to 0 first.
    const float p = std::pow(std::max(c, 0.0f), 0.41666666f);
    // Small inputs make the difference negative; at c = 0 it is -0.055, which becomes 0.
    return std::max(1.055f * p - 0.055f, 0.0f);
}

Vector3 Vector3Extension::GammaToLinearSpace(Vector3 c) { return {ToLinear(c.x), ToLinear(c.y), ToLinear(c.z)}; }

Vector3 Vector3Extension::LinearToGammaSpace(Vector3 c) { return {ToGamma(c.x), ToGamma(c.y), ToGamma(c.z)}; }

bool Vector3Extension::Approximately(Vector3 a, Vector3 b) {
    using engine::Mathf;
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y) && Mathf::Approximately(a.z, b.z);
}

}  // namespace Extensions
