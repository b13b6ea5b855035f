#pragma once
#include <optional>

namespace engine::tween {

// The easing curves: how a tween's progress (0..1 of its duration) maps to the
// share of the change applied. In eases start slowly, Out eases end slowly.
enum class Ease {
    Unset = 0,  // the library default (Tweens::defaultEaseType)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    INTERNAL_Custom = 37,  // a curve or function set on the tween
};

// Default overshoot of the Back eases (10% past the end).
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased share for progress t (0 gives 0, 1 gives 1; t is not clamped).
// overshootOrAmplitude: the Back eases' overshoot (default 1.70158) or the Elastic
// eases' amplitude (default 1; below 1 counts as 1). period: the Elastic period
// in units of the duration, 0 for the default (0.3, or 0.45 for InOutElastic).
// Unset and INTERNAL_Custom read as Linear.
float Evaluate(Ease ease, float t, std::optional<float> overshootOrAmplitude = {}, float period = 0.0f);

}  // namespace engine::tween
