#pragma once
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine::ui {

// Small numeric helpers of the canvas mesh builders.
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// A divisor that yields finite results: finite and above 0.
inline bool UsableDivisor(float v) { return std::isfinite(v) && v > 0.0f; }
// v rounded to the nearest integer, ties to even; nothing when it does not fit 32 bits.
std::optional<int32_t> RoundToInt32(float v);
// ceil(v) as a count for a mesh: 0 for NaN or v <= 0, at most limit.
int64_t CeilCount(float v, int64_t limit);
// r fitted to aspect ratio a (width / height), anchored at pivot (normalised to r).
Rect FitRectToAspect(Rect r, float a, Vector2 pivot);

}  // namespace engine::ui
