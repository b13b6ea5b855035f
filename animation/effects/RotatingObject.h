#pragma once
#include "animation/effects/PlayingWithCanvasBase.h"
#include "platform/math/Vector3.h"

namespace Corvina {

// Turns its transform from StartRotation to EndRotation (local Euler angles) by
// Curve over each cycle of Duration seconds, again and again.
class RotatingObject : public PlayingWithCanvasBase {
public:
    engine::Vector3 StartRotation{0, 0, 0};
    engine::Vector3 EndRotation{0, 0, 0};

    void UpdatePercent(float deltaTime) override;
};

}  // namespace Corvina
