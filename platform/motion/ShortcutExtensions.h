#pragma once
#include <memory>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/motion/TweenEnums.h"
#include "platform/motion/Tweener.h"

namespace engine::tween {

// Tweens of a transform, linked to it as their target: destroying the transform's
// object kills them. Each returns null for a null (or destroyed) transform.
class ShortcutExtensions {
public:
    // World position to endValue.
    static std::shared_ptr<Tweener> DOMove(Transform* t, Vector3 endValue, float duration);
    // Local position to endValue.
    static std::shared_ptr<Tweener> DOLocalMove(Transform* t, Vector3 endValue, float duration);
    // Local scale to endValue (a float scales all three axes).
    static std::shared_ptr<Tweener> DOScale(Transform* t, Vector3 endValue, float duration);
    static std::shared_ptr<Tweener> DOScale(Transform* t, float endValue, float duration);
    // Local rotation to the Euler angles endValue (degrees).
    static std::shared_ptr<Tweener> DOLocalRotate(Transform* t, Vector3 endValue, float duration,
                                                  RotateMode mode = RotateMode::Fast);
    // World / local position from the current one through the way points.
    static std::shared_ptr<Tweener> DOPath(Transform* t, std::vector<Vector3> path, float duration,
                                           PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
                                           int resolution = 10);
    static std::shared_ptr<Tweener> DOLocalPath(Transform* t, std::vector<Vector3> path, float duration,
                                                PathType pathType = PathType::Linear,
                                                PathMode pathMode = PathMode::Full3D, int resolution = 10);
    // Kills the tweens linked to t; returns how many.
    static int DOKill(Transform* t, bool complete = false);
};

}  // namespace engine::tween
