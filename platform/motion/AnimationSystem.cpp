/*
 * Keeps the enabled animators and legacy animations in two lists and steps them once per player
 * loop pass, animators first. The first Add hooks StepAll into the loop. Add returns a list index
 * as the slot; Remove only blanks that entry, so indices hold while a pass runs. After both lists
 * are stepped, Compact closes the gaps and writes the new slots back into the components.
 */
#include "platform/motion/AnimationSystem.h"

#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/motion/Animation.h"
#include "platform/motion/Animator.h"

namespace engine {

AnimationSystem& AnimationSystem::Get() {
    static AnimationSystem system;
    return system;
}

void AnimationSystem::Attach() {
    if (attached_) return;
    attached_ = true;
    PlayerLoop::Get().AddSystem(LoopPhase::PreLateUpdate,
                                [this] { StepAll(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

namespace {
// Freed slots are reused only once no pass runs; a pass walks the count it began with.
template <class T>
int AddTo(std::vector<T*>& list, T* a) {
    list.push_back(a);
    return static_cast<int>(list.size()) - 1;
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* a, int slot) {
    // The entry must still hold this pointer, so a stale slot or the -1 of a component already
    // removed does nothing.
    if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == a) list[slot] = nullptr;
}
}  // namespace

template <class T>
void AnimationSystem::Compact(std::vector<T*>& list) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r)
        if (T* a = list[r]) {
            // Order is kept while live entries slide down: [A, null, B] becomes [A, B] and B's
            // slot goes from 2 to 1. Without this write B's later Remove would miss it.
            a->systemSlot_ = static_cast<int>(w);
            list[w++] = a;
        }
    list.resize(w);
}

int AnimationSystem::Add(Animator* a) {
    Attach();
    ++liveAnimators_;
    return AddTo(animators_, a);
}
int AnimationSystem::Add(Animation* a) {
    Attach();
    return AddTo(animations_, a);
}
void AnimationSystem::Remove(Animator* a, int slot) {
    // Tested before RemoveFrom blanks the entry, so a repeated Remove does not lower the count
    // twice.
    if (slot >= 0 && slot < static_cast<int>(animators_.size()) && animators_[slot] == a) --liveAnimators_;
    RemoveFrom(animators_, a, slot);
}
void AnimationSystem::Remove(Animation* a, int slot) { RemoveFrom(animations_, a, slot); }

void AnimationSystem::StepAll(double scaledDt, double unscaledDt) {
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        // Read by index at each turn: a step may blank later entries or grow the list and move its
        // storage.
        Animator* a = animators_[i];
        if (!a || a->IsDestroyRequested()) continue;
        try {
            a->Step((a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : scaledDt) * a->speed);
        } catch (const std::exception& e) {
            Debug::LogException(e, a);
        }
    }
    const size_t m = animations_.size();
    for (size_t i = 0; i < m; ++i) {
        Animation* a = animations_[i];
        if (!a || a->IsDestroyRequested()) continue;
        try {
            a->Step(scaledDt);
        } catch (const std::exception& e) {
            Debug::LogException(e, a);
        }
    }
    Compact(animators_);
    Compact(animations_);
}

}  // namespace engine
