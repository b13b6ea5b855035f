#pragma once
#include "animation/wave/BaseWaveGen.h"

namespace Corvina {

// A band Duration long running along the row on odd passes and back on even ones;
// each pass ends with ReplayDelay of darkness.
class PingPongWaveGen : public BaseWaveGen {
public:
    float ReplayDelay = 0.0f;  // pause at the end of each pass

    void AddingPassTime(float p) { PassedTime += p; }
    void UpdatePercent() override;
    using BaseWaveGen::UpdatePercent;
};

}  // namespace Corvina
