#pragma once
// The arithmetic both curved skeleton graphics share: the cylinder a rect's height
// is wrapped around, and when the rect size they keep counts as changed.
#include "platform/canvas/RectTransform.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"

namespace Corvina::skeletoncurve {

// The radius over which height spans angleDegrees of arc; 0 when the angle is 0.
inline float CylinderRadius(float height, float angleDegrees) {
    if (angleDegrees == 0.0f) return 0.0f;
    return height / ((angleDegrees / 360.0f) * 6.2831855f);
}

// Stores now in saved unless it lies within 0.00001 of it (squared, in single precision).
inline void FollowRectSize(engine::Vector2& saved, engine::Vector2 now) {
    const float dx = now.x - saved.x, dy = now.y - saved.y;
    if (!(dx * dx + dy * dy < 0.00001f * 0.00001f)) saved = now;
}

// The graphic's rect transform, looked up once and kept in cached.
template <class G>
engine::RectTransform* OwnRect(const G& g, engine::Handle<engine::RectTransform>& cached) {
    if (!cached) cached = engine::RectTransform::From(g.transform());
    return cached.get();
}

// The height of the graphic's rect now (0 without a rect transform).
template <class G>
float RectHeight(const G& g, engine::Handle<engine::RectTransform>& cached) {
    engine::RectTransform* rt = OwnRect(g, cached);
    return rt ? rt->rect().height : 0.0f;
}

// The per-frame rect-size step: follows the graphic's rect size into saved.
template <class G>
void StepRectSize(const G& g, engine::Handle<engine::RectTransform>& cached, engine::Vector2& saved) {
    if (engine::RectTransform* rt = OwnRect(g, cached)) FollowRectSize(saved, rt->rect().size());
}

}  // namespace Corvina::skeletoncurve
