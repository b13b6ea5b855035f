#pragma once
#include "animation/effects/ShiningPulseImage.h"

namespace Corvina {

// A shining pulse image stepped by the engine: during the frame, or late in it
// with FixedTime.
class ShiningImage : public ShiningPulseImage {
public:
    bool playing() const { return pulsePlaying_; }

    void Play() {}
    // When not playing: from 0, playing, transparent.
    void StartPlay();
    // When playing: stopped, back to 0, transparent.
    void StopPlay();
    void ResetPlayParam();
    void AddPassTimes(float p) { PassTimes += p; }
    void RecheckPlaying() { RecheckVisibility(); }
    void UpdateColor(float delta) { StepPulse(delta); }

    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnCanvasHierarchyChanged();
    virtual void OnTransformParentChanged();
};

}  // namespace Corvina
