#pragma once
#include "animation/effects/ShiningPulseImage.h"

namespace Corvina {

// A shining pulse image stepped by the engine: during the frame, or late in it
// with FixedTime.
class ShiningImage : public ShiningPulseImage {
public:
    bool playing() const { return pulsePlaying_; }

    void Play() {}
    void StartPlay() { StartPulse(); }
    void StopPlay() { StopPulse(); }
    void ResetPlayParam() { ResetPulse(); }
    void AddPassTimes(float p) { PassTimes += p; }
    void RecheckPlaying() { RecheckVisibility(); }
    void UpdateColor(float delta) { StepPulse(delta); }

    void Update() override { TickPulse(false); }
    void LateUpdate() override { TickPulse(true); }
};

}  // namespace Corvina
