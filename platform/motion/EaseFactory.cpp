/*
 * Builds eases that hold still between frames by rounding time down to a multiple of the frame
 * step before the wrapped ease sees it. The overload taking an Ease wraps Evaluate and passes it
 * to the overload taking a function, which does the snapping.
 */
#include "platform/motion/EaseFactory.h"

#include <cmath>
#include <optional>

#include "platform/motion/Tweens.h"

namespace engine::tween {

namespace {
float SnapTime(float time, float duration, int fps) {
    const float step = 1.0f / static_cast<float>(fps);
    const float snapped = std::floor(time / step) * step;
    // The end is not snapped: 1.1 s at 4 fps holds at 1.0, then reaches 1.1.
    return time >= duration ? duration : (snapped < duration ? snapped : duration);
}
}  // namespace

EaseFunction EaseFactory::StopMotion(int motionFps, Ease ease) {
    // Resolved while building, so the returned function keeps this default if the setting changes
    // later.
    if (ease == Ease::Unset || ease == Ease::INTERNAL_Custom) ease = Tweens::defaultEaseType;
    return StopMotion(motionFps, [ease](float time, float duration, float oa, float period) {
        return Evaluate(ease, duration > 0 ? time / duration : 1.0f, std::isnan(oa) ? std::nullopt : std::optional<float>(oa),
                        period);
    });
}

EaseFunction EaseFactory::StopMotion(int motionFps, EaseFunction ease) {
    const int fps = motionFps < 1 ? 1 : motionFps;
    return [fps, ease = std::move(ease)](float time, float duration, float oa, float period) {
        return ease ? ease(SnapTime(time, duration, fps), duration, oa, period) : 0.0f;
    };
}

}  // namespace engine::tween
