/*
 * Adds the elapsed time to the shared play time and derives a local rotation from it through the
 * curve.
 */
#include "animation/effects/RotatingObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace Corvina {

void RotatingObject::UpdatePercent(float deltaTime) {
    if (Duration == 0) return;
    PassTimes += deltaTime;
    // With Duration 2 and PassTimes 5 the remainder is 1, so Curve is read at 0.5. The clamp cuts
    // a curve that overshoots, so the rotation stays between the two ends.
    const float a = std::clamp(Curve.Evaluate(std::fmod(PassTimes, Duration) / Duration), 0.0f, 1.0f);
    const engine::Vector3 euler(StartRotation.x + (EndRotation.x - StartRotation.x) * a,
                                StartRotation.y + (EndRotation.y - StartRotation.y) * a,
                                StartRotation.z + (EndRotation.z - StartRotation.z) * a);
    transform()->localRotation = engine::Quaternion::Euler(euler);
}

}  // namespace Corvina
