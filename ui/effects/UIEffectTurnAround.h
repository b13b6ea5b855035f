#pragma once
#include "platform/canvas/Image.h"
#include "platform/math/Vector2.h"

namespace Corvina::UIEffect {

// An image whose effect turns over a grid: ValueChanged raises rectSize.x to at
// least 2 and writes "_Count" = (x + 2, y + 2, whole x - 1, 0).
class UIEffectTurnAround : public engine::ui::Image {
public:
    engine::Vector2 rectSize;
    static int s_CountID();
    void ValueChanged();
};

}  // namespace Corvina::UIEffect
