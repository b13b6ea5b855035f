#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/AnimationCurve.h"

namespace Corvina {

// Base of the effects that advance by elapsed time while visible (their object
// active and every canvas on it and above it enabled): playing starts from time 0
// when the object becomes visible and stops (progress reset) when it is hidden.
// While playing, UpdatePercent gets each frame's time, during the frame or late in
// it (FixedTime), game or real time (ScaledTime). Main thread only.
class PlayingWithCanvasBase : public engine::Behaviour {
public:
    float Duration = 1.0f;  // seconds per cycle; 0 never plays
    engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool FixedTime = false;
    bool ScaledTime = true;
    float PassTimes = 0.0f;
    bool playing = false;

    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    // Called by the canvas layer when a canvas above changes or the object moves.
    virtual void OnCanvasHierarchyChanged();
    virtual void OnTransformParentChanged();

    virtual void ResetPlayParam() { PassTimes = 0; }
    virtual bool ShouldPlay() const { return playing && Duration != 0; }
    // Starts or stops by visibility.
    virtual void RecheckIsPlaying();
    virtual void UpdatePercent(float deltaTime) = 0;

    void StartPlay();
    void StopPlay();

private:
    void Tick();
};

}  // namespace Corvina
