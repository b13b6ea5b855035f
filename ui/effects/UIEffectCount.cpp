/*
 * Does the arithmetic for the grid effects, limiting their size and truncating their floats.
 */
#include "ui/effects/UIEffectCount.h"

#include <cmath>

namespace Corvina::UIEffect {

engine::Vector2 UIEffectCount::Clamped(engine::Vector2 s) {
    if (!(s.x >= 2.0f)) s.x = 2.0f;
    return s;
}

float UIEffectCount::Whole(float x) { return std::trunc(x); }

}  // namespace Corvina::UIEffect
