#pragma once
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {
class Object;
class RectTransform;
class Texture2D;
}  // namespace engine

namespace Corvina {

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// A divisor that yields finite results: finite and above 0.
inline bool UsableDivisor(float v) { return std::isfinite(v) && v > 0.0f; }
// v rounded to the nearest integer, ties to even; nothing when it does not fit 32 bits.
std::optional<int32_t> RoundToInt32(float v);
// ceil(v) as a count for a mesh: 0 for NaN or v <= 0, at most limit.
int64_t CeilCount(float v, int64_t limit);
// r fitted to aspect ratio a (width / height), anchored at pivot (normalised to r).
engine::Rect FitRectToAspect(engine::Rect r, float a, engine::Vector2 pivot);
// The screen point (pixels) in rt's local plane; nothing when rt's transform is singular.
std::optional<engine::Vector2> ScreenToLocal(const engine::RectTransform& rt, engine::Vector2 screenPoint);
// Bilinear alpha of tex at (u, v) is at least threshold. An unreadable texture
// writes the engine error line naming label and counts as a hit.
bool SampleAlphaHit(const engine::Texture2D& tex, float u, float v, float threshold, const char* label,
                    const engine::Object* context);

}  // namespace Corvina
