#pragma once
#include "platform/math/Vector3.h"

namespace Corvina {

// A key frame of a die's launch path (DicesCtrller.MovementPos): a point in the
// die's parent space and the path length up to it (after planning, a fraction of
// the die's stop length).
struct MovementPos {
    engine::Vector3 position;
    float cumulativeLength = 0.0f;
};

}  // namespace Corvina
