#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace Corvina {

// One bounce of a recorded ball run.
struct PinBallHit {
    int f = 0;            // fixed-step count of the bounce
    int i = 0;            // index of the peg or wall hit
    engine::Vector2 p;    // ball's local position
    engine::Vector2 v;    // velocity after the bounce, local units per fixed step
};

// A finished ball run as the recorder hands it to the move store.
struct PinBallResult {
    engine::Vector2 sp;          // start position, local
    std::vector<PinBallHit> h;   // hits in order
    int ef = 0;                  // end frame
    std::string b;               // bucket name
    std::string p;               // port name
};

}  // namespace Corvina
