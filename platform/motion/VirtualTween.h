#pragma once
#include <memory>

#include "platform/motion/TweenCallback.h"
#include "platform/motion/Tweener.h"

namespace engine::tween {

// Tweens of values that live only in the tween.
class VirtualTween {
public:
    // A float from `from` to `to` in duration seconds, handed to onVirtualUpdate on every update.
    static std::shared_ptr<Tweener> Float(float from, float to, float duration, TweenCallbackOf<float> onVirtualUpdate);
};

}  // namespace engine::tween
