#pragma once

namespace Corvina {

// A watched peg of the move key and the most hits on it a kept run may have.
struct KeyValuePair {
    int ObstacleIndex = 0;
    int maxBounceCount = 0;
};

}  // namespace Corvina
