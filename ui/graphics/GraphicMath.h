#pragma once
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/canvas/MeshMath.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {
class Object;
class RectTransform;
class Texture2D;
}  // namespace engine

namespace Corvina {

using engine::ui::CeilCount;
using engine::ui::Clamp01;
using engine::ui::FitRectToAspect;
using engine::ui::RoundToInt32;
using engine::ui::UsableDivisor;

// The screen point (pixels) in rt's local plane; nothing when rt's transform is singular.
std::optional<engine::Vector2> ScreenToLocal(const engine::RectTransform& rt, engine::Vector2 screenPoint);
// Bilinear alpha of tex at (u, v) is at least threshold. An unreadable texture
// writes the engine error line naming label and counts as a hit.
bool SampleAlphaHit(const engine::Texture2D& tex, float u, float v, float threshold, const char* label,
                    const engine::Object* context);

}  // namespace Corvina
