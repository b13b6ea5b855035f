#pragma once
#include "platform/canvas/Image.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector3.h"

namespace Corvina {

// The shining pulse both shining images share: a colour from ColorGradient and a
// scale between StartScale and EndScale, by the progress of each cycle, after Delay
// seconds, with LoopDelay seconds of pause before every later cycle and Loop cycles
// (0 or less: endless). Transparent and at StartScale while waiting. It restarts
// from 0 whenever the image becomes visible and turns transparent when hidden.
class ShiningPulseImage : public engine::ui::Image {
public:
    float Duration = 1.0f;
    int Loop = 0;
    float Delay = 0.0f;
    float LoopDelay = 0.0f;
    engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool FixedTime = false;
    bool ScaledTime = true;
    engine::Gradient ColorGradient;
    engine::Vector3 StartScale{1, 1, 1};
    engine::Vector3 EndScale{1, 1, 1};
    engine::AnimationCurve ScaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float PassTimes = 0.0f;
    float Percent = 0.0f;

    // Cycles completed (or begun past the first) at PassTimes.
    int LoopCount() const;

    void OnEnable() override;
    void OnDisable() override;
    // Called by the canvas layer when a canvas above changes or the object moves.
    virtual void OnCanvasHierarchyChanged() { RecheckVisibility(); }
    virtual void OnTransformParentChanged() { RecheckVisibility(); }

protected:
    // When not playing: from 0, playing, transparent.
    void StartPulse();
    // When playing: stopped, back to 0, transparent.
    void StopPulse();
    // Back to 0, transparent.
    void ResetPulse();
    // The engine's or the controller's tick: steps by the frame time when this is the
    // tick FixedTime selects (late or not) and the object is active.
    void TickPulse(bool late);
    // Advances by delta when playing and not yet through its loops, and applies it.
    void StepPulse(float delta);
    // Starts or stops by visibility (colour cleared on both transitions).
    void RecheckVisibility();
    // The frame time of this frame by ScaledTime.
    float FrameTime() const;
    void Clear() { set_color(engine::Color(0, 0, 0, 0)); }

    bool pulsePlaying_ = false;

private:
    void DelayState();
};

}  // namespace Corvina
