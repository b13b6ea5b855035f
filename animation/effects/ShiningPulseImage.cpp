/*
 * Turns elapsed time into the colour and scale of a repeating pulse. A tick passes the frame time
 * to the step, which advances PassTimes, works out the cycle and the place in it, and applies the
 * result. Starting, stopping and visibility changes all rewind PassTimes and clear the colour, so
 * a pulse never resumes halfway.
 */
#include "animation/effects/ShiningPulseImage.h"

#include <algorithm>
#include <cmath>

#include "animation/effects/EffectVisibility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Corvina {

namespace {
// The pause between cycles runs this much longer than the period that counts loops.
constexpr float kLoopPeriodSlack = 0.01f;

bool Differs(const engine::Color& a, const engine::Color& b) {
    return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
}
}  // namespace

// With Duration 1, Delay 0.5 and LoopDelay 1 the first cycle ends at 1.5, which gives 1. The next
// count comes a full period of 2 later, so 3.4 still gives 1 and 3.5 gives 2.
int ShiningPulseImage::LoopCount() const {
    if (PassTimes < Duration + Delay) return 0;
    return static_cast<int>(std::floor((PassTimes - Duration - Delay) / (Duration + LoopDelay))) + 1;
}

float ShiningPulseImage::FrameTime() const {
    return ScaledTime ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
}

void ShiningPulseImage::DelayState() {
    Percent = 0;
    set_color(engine::Color(0, 0, 0, 0));
    transform()->localScale = StartScale;
}

void ShiningPulseImage::StepPulse(float delta) {
    // The loop test runs before time is added, so a finished pulse keeps its last look and
    // PassTimes until it is rewound.
    if (!pulsePlaying_ || Duration == 0 || (Loop > 0 && LoopCount() >= Loop)) return;
    PassTimes += delta;
    const int loops = LoopCount();
    if (PassTimes < Delay) {
        DelayState();
        return;
    }
    float a = PassTimes - Delay;
    if (loops > 0) {
        // Later cycles begin with their pause. With Duration 1, Delay 0 and LoopDelay 1 the period
        // is 2.01: at PassTimes 1.5, c is 0.5 and still waiting; at 2.5, c is 1.5, so the cycle is
        // 0.5 in.
        const float b = Duration + LoopDelay + kLoopPeriodSlack;
        const float c = std::clamp((a - Duration) - b * std::floor((a - Duration) / b), 0.0f, b);
        if (c < LoopDelay) {
            DelayState();
            return;
        }
        a = c - LoopDelay;
    }
    // The step that completes the last loop lands exactly on the end of the curves instead of
    // starting another cycle.
    Percent = (Loop <= 0 || loops < Loop) ? a / Duration : 1.0f;
    const engine::Color c = ColorGradient.Evaluate(std::clamp(Curve.Evaluate(Percent), 0.0f, 1.0f));
    if (Differs(c, color())) set_color(c);
    const float s = ScaleCurve.Evaluate(Percent);
    const engine::Vector3 scale(StartScale.x + (EndScale.x - StartScale.x) * s, StartScale.y + (EndScale.y - StartScale.y) * s,
                                StartScale.z + (EndScale.z - StartScale.z) * s);
    engine::Transform* t = transform();
    if (t->localScale.x != scale.x || t->localScale.y != scale.y || t->localScale.z != scale.z) t->localScale = scale;
}

void ShiningPulseImage::StartPulse() {
    if (pulsePlaying_) return;
    PassTimes = 0;
    pulsePlaying_ = true;
    Clear();
}

void ShiningPulseImage::StopPulse() {
    if (!pulsePlaying_) return;
    pulsePlaying_ = false;
    PassTimes = 0;
    Clear();
}

void ShiningPulseImage::ResetPulse() {
    PassTimes = 0;
    Clear();
}

void ShiningPulseImage::TickPulse(bool late) {
    // The two ticks of a frame pass opposite values, so just one of them matches and the pulse is
    // not stepped twice.
    if (late == FixedTime && gameObject()->activeInHierarchy()) StepPulse(FrameTime());
}

void ShiningPulseImage::OnEnable() {
    Image::OnEnable();
    RecheckVisibility();
}

void ShiningPulseImage::OnDisable() {
    Image::OnDisable();
    RecheckVisibility();
}

void ShiningPulseImage::RecheckVisibility() {
    const bool visible = isActiveAndEnabled() && IsShownOnCanvas(gameObject());
    // Callbacks that leave visibility unchanged must not rewind a running cycle. A pulse stopped
    // by hand while visible differs here, so the next recheck starts it again.
    if (visible == pulsePlaying_) return;
    pulsePlaying_ = visible;
    PassTimes = 0;
    Clear();
}

}  // namespace Corvina
