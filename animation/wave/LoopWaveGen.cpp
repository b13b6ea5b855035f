/*
 * Works out each cell's progress from PassedTime and the settings, keeping no state between
 * frames, so jumps in time need no catching up.
 */
#include "animation/wave/LoopWaveGen.h"

#include <cmath>
#include <cstdlib>

#include "animation/wave/WavePeriod.h"

namespace Corvina {

void LoopWaveGen::UpdatePercent() {
    const double t = static_cast<double>(PassedTime) - Delay;
    const double period = static_cast<double>(Duration) + LoopDelay;
    if (!UsablePeriod(period)) return QuietAll();
    for (size_t i = 0; i < Cells.size(); ++i) {
        WaveCell* cell = Cells[i].get();
        if (!cell) continue;
        const double b = static_cast<double>(CellInterval) * std::abs(static_cast<double>(i) - StartIndex);
        if (t < b || (Loop >= 1 && LoopDelay + (t - period * Loop) > b)) {  // not arrived, or its cycles are over
            cell->Quiet();
            continue;
        }
        // With Duration 0.5, LoopDelay 0.25 and b = 0, t = 0.8 gives k = 2 and u = 0.75 + (0.8 -
        // 1.5) = 0.05, a progress of 0.1.
        const double k = std::ceil((t - b) / period);
        const double u = period + (t - period * k) - b;  // in (0, period]
        if (u > Duration) cell->Quiet();                 // its pause
        else Light(*cell, static_cast<float>(u / Duration));
    }
}

}  // namespace Corvina
