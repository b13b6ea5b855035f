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
    void Setup() { StartPulse(); }
    void Stop() { StopPulse(); }
    void ResetParam() { ResetPulse(); }
    void AddTimes(float p) { PassTimes += p; }
    void recheckIsPlaying() { RecheckVisibility(); }
    void RefreshClr(float delta) { StepPulse(delta); }

    void update() { TickPulse(false); }
    void lateUpdate() { TickPulse(true); }
};

}  // namespace Corvina
