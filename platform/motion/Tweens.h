#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/math/Vector3.h"
#include "platform/motion/Ease.h"
#include "platform/motion/Sequence.h"
#include "platform/motion/TweenEnums.h"
#include "platform/motion/Tweener.h"

namespace engine::tween {

// The library's entry: makes tweens and controls the live ones. Tweens advance
// in the player loop (steps added on first use), main thread only.
class Tweens {
public:
    // Settings for tweens made from now on.
    static inline AutoPlay defaultAutoPlay = AutoPlay::All;
    static inline Ease defaultEaseType = Ease::OutQuad;
    static inline bool defaultAutoKill = true;
    static inline LoopType defaultLoopType = LoopType::Restart;
    // Default: warnings and errors; ErrorsOnly: errors; Verbose: also why tweens die.
    static inline LogBehaviour logBehaviour = LogBehaviour::Default;

    // A tween of the value behind getter/setter from its value at start to
    // endValue in duration seconds per loop.
    static std::shared_ptr<Tweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                       float duration);
    static std::shared_ptr<Tweener> To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                       Vector3 endValue, float duration);
    // A new empty sequence.
    static std::shared_ptr<tween::Sequence> Sequence();

    // Kills the live top-level tweens linked to target / with this id; with
    // complete they first jump to their end. Returns how many were killed.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    // Pauses / resumes every live top-level tween; returns how many changed.
    static int PauseAll();
    static int PlayAll();
    // Live top-level tweens (those inside sequences not counted).
    static int TotalActiveTweens();
};

}  // namespace engine::tween
