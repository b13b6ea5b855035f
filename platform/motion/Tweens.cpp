/*
 * Makes tweens by joining a value plugin to a duration, and controls the live ones by walking the
 * manager's tweens. The kill calls share one helper that takes a test for the tweens to end.
 * Pausing and playing skip tweens they would not change, so their results count real changes.
 */
#include "platform/motion/Tweens.h"

#include "platform/motion/TweenManager.h"
#include "platform/motion/TweenPlugins.h"

namespace engine::tween {

std::shared_ptr<Tweener> Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                    float duration) {
    return Tweener::Create(TweenPlugins::Float(std::move(getter), std::move(setter), endValue), duration);
}

std::shared_ptr<Tweener> Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                    Vector3 endValue, float duration) {
    return Tweener::Create(TweenPlugins::Vector(std::move(getter), std::move(setter), endValue), duration);
}

std::shared_ptr<tween::Sequence> Tweens::Sequence() { return tween::Sequence::Create(); }

namespace {
// Kills each tween that match accepts and returns how many there were; complete is passed on to
// every kill.
template <class Match>
int KillWhere(Match match, bool complete) {
    int n = 0;
    TweenManager::Get().ForEach([&](Tween& t) {
        if (!match(t)) return;
        t.Kill(complete);
        ++n;
    });
    return n;
}
}  // namespace

int Tweens::Kill(const Object* target, bool complete) {
    // A null target would match the tweens whose target() is null, so it kills nothing.
    if (!target) return 0;
    return KillWhere([target](Tween& t) { return t.target() == target; }, complete);
}

int Tweens::Kill(const std::string& id, bool complete) {
    return KillWhere([&id](Tween& t) { return t.id() == id; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](Tween&) { return true; }, complete);
}

int Tweens::PauseAll() {
    int n = 0;
    TweenManager::Get().ForEach([&](Tween& t) {
        if (!t.IsPlaying()) return;
        t.Pause();
        ++n;
    });
    return n;
}

int Tweens::PlayAll() {
    int n = 0;
    TweenManager::Get().ForEach([&](Tween& t) {
        // A tween that completed but was kept alive is not playing either; it is left at its end
        // and not counted.
        if (t.IsPlaying() || t.IsComplete()) return;
        t.Play();
        ++n;
    });
    return n;
}

int Tweens::TotalActiveTweens() { return TweenManager::Get().ActiveCount(); }

}  // namespace engine::tween
