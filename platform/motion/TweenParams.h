/*
 * Collects tween settings ahead of time so one set can be applied to many tweens. Each chained
 * setter writes plain public fields and returns the same object. An empty optional or empty
 * function stands for "not set", which is how a reader of the fields tells an untouched setting
 * from one set to its default. Clear puts every field back to that state.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/motion/Ease.h"
#include "platform/motion/EaseFactory.h"
#include "platform/motion/TweenCallback.h"
#include "platform/motion/TweenEnums.h"

namespace engine::tween {

// A reusable set of tween settings, applied with Tween::SetAs. Only what was set
// here is copied; the tween keeps its own value for the rest.
class TweenParams : public std::enable_shared_from_this<TweenParams> {
public:
    TweenParams() = default;

    TweenParams& SetId(std::string v) { id = std::move(v); return *this; }
    // A null v still fills the optional, so "no target" counts as a setting and differs from never
    // having called this.
    TweenParams& SetTarget(Object* v) { target = Handle<Object>(v); return *this; }
    // Both fields are written on every call: SetLoops(3) after SetLoops(2, LoopType::Yoyo) leaves
    // loopType empty again.
    TweenParams& SetLoops(int count, std::optional<LoopType> type = {}) {
        loops = count;
        loopType = type;
        return *this;
    }
    TweenParams& SetDelay(float seconds) { delay = seconds; return *this; }
    // The three SetEase overloads replace each other. Each one drops the curve or function it does
    // not use, so at most one custom source is held and ease tells whether to look for it.
    TweenParams& SetEase(Ease e, std::optional<float> overshootOrAmplitude = {}, float easePeriod = 0.0f) {
        ease = e;
        overshoot = overshootOrAmplitude;
        period = easePeriod;
        easeCurve.reset();
        easeFunction = nullptr;
        return *this;
    }
    TweenParams& SetEase(const AnimationCurve& curve) {
        ease = Ease::INTERNAL_Custom;
        easeCurve = curve;
        easeFunction = nullptr;
        return *this;
    }
    // An empty f still marks the ease as custom, with neither a curve nor a function behind it.
    TweenParams& SetEase(EaseFunction f) {
        ease = Ease::INTERNAL_Custom;
        easeCurve.reset();
        easeFunction = std::move(f);
        return *this;
    }
    TweenParams& SetAutoKill(bool v = true) { autoKill = v; return *this; }
    // isIndependentUpdate has no unset state of its own; updateType being filled shows that the
    // pair was given.
    TweenParams& SetUpdate(UpdateType type, bool independent = false) {
        updateType = type;
        isIndependentUpdate = independent;
        return *this;
    }
    TweenParams& OnStart(TweenCallback cb) { onStart = std::move(cb); return *this; }
    TweenParams& OnUpdate(TweenCallback cb) { onUpdate = std::move(cb); return *this; }
    TweenParams& OnStepComplete(TweenCallback cb) { onStepComplete = std::move(cb); return *this; }
    TweenParams& OnComplete(TweenCallback cb) { onComplete = std::move(cb); return *this; }
    TweenParams& OnKill(TweenCallback cb) { onKill = std::move(cb); return *this; }
    // Forgets every setting.
    TweenParams& Clear() {
        // On the optionals, reset empties the setting itself; for target it does not leave a null
        // handle behind.
        id.reset();
        target.reset();
        loops.reset();
        loopType.reset();
        delay.reset();
        ease.reset();
        overshoot.reset();
        period = 0.0f;
        easeCurve.reset();
        easeFunction = nullptr;
        autoKill.reset();
        updateType.reset();
        isIndependentUpdate = false;
        onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
        guards.clear();
        return *this;
    }

    std::optional<std::string> id;
    std::optional<Handle<Object>> target;
    std::optional<int> loops;
    std::optional<LoopType> loopType;
    std::optional<float> delay;
    std::optional<Ease> ease;
    std::optional<float> overshoot;
    // Not optional: it is written together with ease, and 0 is also what SetEase uses when no
    // period is passed.
    float period = 0.0f;
    std::optional<AnimationCurve> easeCurve;
    EaseFunction easeFunction;
    std::optional<bool> autoKill;
    std::optional<UpdateType> updateType;
    bool isIndependentUpdate = false;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    // Conditions handed to the tween with the callbacks (see Tween::AddGuard).
    std::vector<std::function<bool()>> guards;

    // A copy takes the settings but not the shared ownership, so shared_from_this on it works only
    // once a shared_ptr owns the copy. Declaring these also means that moving a TweenParams copies
    // it.
    TweenParams(const TweenParams&) = default;
    TweenParams& operator=(const TweenParams&) = default;
};

}  // namespace engine::tween
