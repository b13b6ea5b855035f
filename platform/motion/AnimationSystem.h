#pragma once
#include <vector>

namespace engine {

class Animator;
class Animation;

// Steps the enabled animators and legacy animations once per frame, in the order
// they were enabled, in the player loop's animation phase (after the per-frame
// callbacks and routines, before the late callbacks). Attaches itself to the
// player loop on first use. An animator or animation enabled during the pass is
// stepped from the next frame on; one disabled during it is skipped. Main thread only.
class AnimationSystem {
public:
    static AnimationSystem& Get();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Slot handed back to Remove.
    int Add(Animator* a);
    int Add(Animation* a);
    void Remove(Animator* a, int slot);
    void Remove(Animation* a, int slot);
    int animatorCount() const { return liveAnimators_; }

    // One frame's step, by the frame's scaled and unscaled times.
    void StepAll(double scaledDt, double unscaledDt);

private:
    AnimationSystem() = default;
    void Attach();
    template <class T> static void Compact(std::vector<T*>& list);
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    int liveAnimators_ = 0;
    bool attached_ = false;
};

}  // namespace engine
