/*
 * Tweens a float that lives only in the getter and setter, which share it through a shared_ptr, so
 * it lasts as long as they do.
 */
#include "platform/motion/VirtualTween.h"

#include "platform/motion/Tweens.h"

namespace engine::tween {

std::shared_ptr<Tweener> VirtualTween::Float(float from, float to, float duration, TweenCallbackOf<float> onVirtualUpdate) {
    auto value = std::make_shared<float>(from);
    return Tweens::To([value] { return *value; },
                      [value, cb = std::move(onVirtualUpdate)](float v) {
                          *value = v;
                          // The callback may be empty; the tween then runs without reporting its
                          // value.
                          if (cb) cb(v);
                      },
                      to, duration);
}

}  // namespace engine::tween
