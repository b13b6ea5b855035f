#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/motion/TweenEnums.h"
#include "platform/motion/Tweener.h"

namespace engine::tween {

// The value sides of the tweeners the library makes.
struct TweenPlugins {
    // A float or a vector from the current value to end (start + share × change).
    static std::unique_ptr<Tweener::Plugin> Float(std::function<float()> getter, std::function<void(float)> setter, float end);
    static std::unique_ptr<Tweener::Plugin> Vector(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                                   Vector3 end);
    // A rotation to the Euler angles end (degrees), the way mode says.
    static std::unique_ptr<Tweener::Plugin> Rotation(std::function<Quaternion()> getter,
                                                     std::function<void(Quaternion)> setter, Vector3 end, RotateMode mode);
    // A position from the current one through the way points (constant speed).
    static std::unique_ptr<Tweener::Plugin> Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                                 std::vector<Vector3> wayPoints, PathType type, PathMode mode,
                                                 int resolution);
};

}  // namespace engine::tween
