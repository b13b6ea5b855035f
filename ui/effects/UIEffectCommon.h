#pragma once
#include "platform/canvas/Image.h"

namespace Corvina::UIEffect {

// An image whose effect material gets a time base: "_ResetTime" (scene time at the
// last reset) or, with useUnScaledTime, "_UserTime" every frame (unscaled time
// since the last reset). It writes into the image's assigned material, so every
// image sharing that material sees the values; without one it writes nothing.
class UIEffectCommon : public engine::ui::Image {
public:
    bool IsResetTime = true;
    bool useUnScaledTime = false;
    float unScaledTimeWhenLevelLoad = 0.0f;

    static int resetTimeID();
    static int timeID();

    // Scene time into "_ResetTime", or (with useUnScaledTime) a new unscaled stamp.
    virtual void TimeReset();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace Corvina::UIEffect
