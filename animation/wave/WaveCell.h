#pragma once
#include "platform/core/Behaviour.h"

namespace Corvina {

// One lamp of a light chaser: a wave generator tells it every frame how far it is
// lit or that it is dark. Main thread only.
class WaveCell : public engine::Behaviour {
public:
    // Lit to percent (0 … 1, as the generator's curve shaped it).
    virtual void UpdatePercent(float percent) = 0;
    // Dark.
    virtual void Quiet() = 0;
};

}  // namespace Corvina
