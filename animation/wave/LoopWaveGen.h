#pragma once
#include "animation/wave/BaseWaveGen.h"

namespace Corvina {

// A wave spreading from StartIndex in both directions, repeating: each cell lights
// from 0 to 1 over Duration, then rests LoopDelay, CellInterval later per cell away
// from the start.
class LoopWaveGen : public BaseWaveGen {
public:
    float LoopDelay = 0.0f;  // pause in each cycle
    int StartIndex = 0;      // the cell the wave starts from

    void AddingPassTimes(float p) { PassedTime += p; }
    void UpdatePercent() override;
    using BaseWaveGen::UpdatePercent;
};

}  // namespace Corvina
