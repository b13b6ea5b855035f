/*
 * Bounds float results before mesh code uses them as integers, and fits rectangles to an aspect
 * ratio.
 */
#include "platform/canvas/MeshMath.h"

namespace engine::ui {

std::optional<int32_t> RoundToInt32(float v) {
    const float r = std::nearbyint(v);
    // Range-checked before the cast: out of range is undefined behaviour.
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) return std::nullopt;
    return static_cast<int32_t>(r);
}

int64_t CeilCount(float v, int64_t limit) {
    const double c = std::ceil(static_cast<double>(v));
    // Written as a negated comparison so that NaN also gives 0.
    if (!(c > 0.0)) return 0;
    if (c >= static_cast<double>(limit)) return limit;
    return static_cast<int64_t>(c);
}

Rect FitRectToAspect(Rect r, float a, Vector2 pivot) {
    if (a > r.width / r.height) {
        const float old = r.height;
        r.height = r.width * (1.0f / a);
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        // 100 x 40 at ratio 1 becomes 40 wide; pivot 0.5 moves x by 30, keeping it centred.
        r.width = a * r.height;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

}  // namespace engine::ui
