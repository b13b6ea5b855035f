#include "animation/wave/StretchWaveGen.h"

#include <cmath>

#include "animation/wave/WavePeriod.h"

namespace Corvina {

void StretchWaveGen::UpdatePercent() {
    if (PassedTime <= Delay || Cells.empty()) return QuietAll();
    const double fill = static_cast<double>(Duration) + static_cast<double>(CellInterval) * static_cast<double>(Cells.size() - 1);
    const double cycle = static_cast<double>(LoopDelay) + BackDelay + 2.0 * fill;
    if (!UsablePeriod(cycle)) return QuietAll();
    // Offset by the pause so the first cycle starts without it.
    const double t = static_cast<double>(PassedTime) - Delay + LoopDelay;
    const double m = std::fmod(t, cycle);
    if (PastLoops(std::ceil(t / cycle)) || m < LoopDelay) return QuietAll();
    // How far the lit edge reaches: filling, then holding, then emptying from fill down to 0.
    const double d = m < static_cast<double>(LoopDelay) + BackDelay + fill ? m - LoopDelay : cycle - m;
    for (size_t i = 0; i < Cells.size(); ++i) {
        WaveCell* cell = Cells[i].get();
        if (!cell) continue;
        const double g = static_cast<double>(CellInterval) * static_cast<double>(i);
        if (g > d) cell->Quiet();
        else if (g < d - Duration) Light(*cell, 1.0f);
        else Light(*cell, static_cast<float>((d - g) / Duration));
    }
}

}  // namespace Corvina
