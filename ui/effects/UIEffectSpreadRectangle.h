#pragma once
#include "platform/canvas/Image.h"
#include "platform/math/Vector2.h"

namespace Corvina::UIEffect {

// An image whose effect lays out a grid: at awake and on ValueChanged it raises
// rectSize.x to at least 2 and writes "_Count" = (x + 2, y + 2, whole x / 2, 0).
class UIEffectSpreadRectangle : public engine::ui::Image {
public:
    engine::Vector2 rectSize;
    static int s_CountID();
    void ValueChanged();
    void Awake() override;
};

}  // namespace Corvina::UIEffect
