#pragma once
#include "platform/math/Vector2.h"
#include "ui/effects/UIEffectCommon.h"

namespace Corvina::UIEffect {

// A timed whirl: when enabled, after the common reset, "_Count" =
// (rectSize.x + 2, rectSize.y + 2, timeAdjust, 0), rectSize taken as it is.
class UIEffectWhirl : public UIEffectCommon {
public:
    engine::Vector2 rectSize;
    float timeAdjust = 0.0f;
    static int s_CountID();
    void OnEnable() override;
};

}  // namespace Corvina::UIEffect
