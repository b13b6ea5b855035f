#pragma once
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"

namespace Corvina::UIEffect {

// The "_Count" rule shared by the grid effects, on rectSize (width, height).
struct UIEffectCount {
    // rectSize.x raised to at least 2 (a NaN becomes 2).
    static engine::Vector2 Clamped(engine::Vector2 rectSize);
    // (x + 2, y + 2, third, 0).
    static engine::Vector4 Count(engine::Vector2 rectSize, float third) {
        return {rectSize.x + 2, rectSize.y + 2, third, 0};
    }
    // The whole part of x (truncated toward zero; no integer conversion, so any float is safe).
    static float Whole(float x);
};

}  // namespace Corvina::UIEffect
