#pragma once
#include "animation/wave/BaseWaveGen.h"

namespace Corvina {

// The row fills cell by cell, holds BackDelay with every cell lit, empties in
// reverse, then stays dark for LoopDelay before the next cycle (the first cycle
// starts without that pause).
class StretchWaveGen : public BaseWaveGen {
public:
    float LoopDelay = 0.0f;  // pause between cycles
    float BackDelay = 0.0f;  // hold with every cell lit

    void AddingPassTime(float p) { PassedTime += p; }
    void UpdatePercent() override;
    using BaseWaveGen::UpdatePercent;
};

}  // namespace Corvina
