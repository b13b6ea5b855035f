#pragma once
#include <functional>

#include "platform/motion/Ease.h"

namespace engine::tween {

// A custom ease: the eased share at `time` seconds of a `duration`-second loop.
// overshootOrAmplitude is NaN when the tween set none (the ease's own default).
using EaseFunction = std::function<float(float time, float duration, float overshootOrAmplitude, float period)>;

// Makers of custom eases.
class EaseFactory {
public:
    // The ease sampled as if it ran at motionFps frames per second: the progress
    // holds between samples, for a stop-motion look. motionFps below 1 counts as 1.
    static EaseFunction StopMotion(int motionFps, Ease ease = Ease::Unset);
    // The same over a custom ease.
    static EaseFunction StopMotion(int motionFps, EaseFunction ease);
};

}  // namespace engine::tween
