/*
 * Compares and clamps four-component vectors one component at a time.
 */
#include "host/util/Vector4Extension.h"

#include "platform/math/Mathf.h"

namespace Extensions {

using engine::Mathf;
using engine::Vector4;

bool Vector4Extension::Approximately(Vector4 a, Vector4 b) {
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y) && Mathf::Approximately(a.z, b.z) &&
           Mathf::Approximately(a.w, b.w);
}

// NaN fails both comparisons and is returned unchanged. The lower bound is tested first, so with
// min above max a value under min yields min.
static float ClampOne(float c, float min, float max) {
    if (c < min) return min;
    if (c > max) return max;
    return c;
}

Vector4 Vector4Extension::Clamp(Vector4 v, float min, float max) {
    return {ClampOne(v.x, min, max), ClampOne(v.y, min, max), ClampOne(v.z, min, max), ClampOne(v.w, min, max)};
}

}  // namespace Extensions
