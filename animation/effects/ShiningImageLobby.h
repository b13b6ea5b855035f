#pragma once
#include "animation/effects/ShiningPulseImage.h"

namespace Corvina {

// The shining pulse ticked by its animation controller instead of the engine, so a
// paused lobby entry costs nothing: update() during the frame, lateUpdate() late in
// it (FixedTime).
class ShiningImageLobby : public ShiningPulseImage {
public:
    bool _isPlaying() const { return pulsePlaying_; }

    void Play() {}
    // When not playing: from 0, playing, transparent.
    void Setup();
    // When playing: stopped, back to 0, transparent.
    void Stop();
    void ResetParam();
    void AddTimes(float p) { PassTimes += p; }
    void recheckIsPlaying() { RecheckVisibility(); }
    void RefreshClr(float delta) { StepPulse(delta); }

    void update();
    void lateUpdate();

    void OnEnable() override;
    void OnDisable() override;
    virtual void OnCanvasHierarchyChanged();
    virtual void OnTransformParentChanged();
};

}  // namespace Corvina
