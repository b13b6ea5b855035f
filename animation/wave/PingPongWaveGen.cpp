/*
 * Finds the pass that PassedTime falls in and where the band stands within it, with no state kept
 * between frames.
 */
#include "animation/wave/PingPongWaveGen.h"

#include <cmath>

#include "animation/wave/WavePeriod.h"

namespace Corvina {

void PingPongWaveGen::UpdatePercent() {
    if (PassedTime <= Delay || Cells.empty()) return QuietAll();
    const double span = static_cast<double>(CellInterval) * static_cast<double>(Cells.size() - 1);
    const double pass = static_cast<double>(Duration) + ReplayDelay + span;
    if (!UsablePeriod(pass)) return QuietAll();
    const double t = static_cast<double>(PassedTime) - Delay;
    const double m = std::fmod(t, pass);
    const double k = std::ceil(t / pass);  // the pass, from 1
    if (PastLoops(k)) return QuietAll();
    const bool forward = std::fmod(k, 2.0) == 1.0;
    // On the way back the leading edge moves from span towards 0. With CellInterval 0.2, Duration
    // 0.3 and four cells, t = 1.45 gives pass 2, m = 0.55 and front = 0.05, so cell 1 at g = 0.2
    // gets 0.15 / 0.3 = 0.5.
    const double front = forward ? m : span - m;
    for (size_t i = 0; i < Cells.size(); ++i) {
        WaveCell* cell = Cells[i].get();
        if (!cell) continue;
        const double g = static_cast<double>(CellInterval) * static_cast<double>(i);
        if (forward && m - Duration <= g && g <= m) Light(*cell, static_cast<float>((m - g) / Duration));
        else if (!forward && front <= g && g <= front + Duration) Light(*cell, static_cast<float>((g - front) / Duration));
        else cell->Quiet();
    }
}

}  // namespace Corvina
