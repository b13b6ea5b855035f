/*
 * Launches copies of a template along randomised paths and counts them back in. StartFly fixes the
 * burst size, then makes, places and tweens each copy; every tween ends in Land, which reports the
 * landing and calls Complete after the last one. The burst number ties these together: each
 * callback carries the number it was launched under, and Complete changes it, so callbacks of an
 * ended burst are ignored. Reports run user code that may stop or start bursts, so state is
 * updated before each report and checked again after it.
 */
#include "animation/flyer/FlyerGenerator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/util/UiUtil.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/motion/ShortcutExtensions.h"
#include "platform/motion/Tweener.h"

namespace Corvina {

namespace {
using engine::Vector3;

// Random 0 .. max; times that are not finite, or negative, count as none.
float Seconds(float base, float randomMax) {
    // A base of 1 with a randomMax of 0.5 gives 1 to 1.5 seconds; a base of -2 with no random part
    // gives 0.
    const float s = base + engine::Random::Range(0.0f, randomMax);
    return std::isfinite(s) && s > 0 ? s : 0.0f;
}

Vector3 RandomUpTo(const Vector3& max) {
    return {engine::Random::Range(0.0f, max.x), engine::Random::Range(0.0f, max.y), engine::Random::Range(0.0f, max.z)};
}
}  // namespace

void FlyerGenerator::Awake() {
    controlPositions_.clear();
    // A template point that is gone adds nothing to the shape.
    for (const auto& h : controlObjects)
        if (engine::GameObject* go = h.get()) controlPositions_.push_back(transform()->InverseTransformPoint(go->transform()->position()));
}

std::vector<engine::GameObject*> FlyerGenerator::flyingObjects() const {
    std::vector<engine::GameObject*> out;
    for (const auto& h : flyingObjects_)
        if (engine::GameObject* go = h.get()) out.push_back(go);
    return out;
}

void FlyerGenerator::StartFly(engine::GameObject* templ, Vector3 start, Vector3 end, const Instantiate& instantiate) {
    if (flyingCount_ > 0 || !templ || flyerCount <= 0 || !instantiate) return;
    engine::Transform* parent = transform();
    const Vector3 S = parent->InverseTransformPoint(start);
    const Vector3 E = parent->InverseTransformPoint(end);

    // Added up in long long, so that two large counts cannot overflow before the cap applies.
    long long total = flyerCount;
    if (countRandom > 0) total += engine::Random::Range(0, countRandom);
    total = std::min<long long>(total, kMaxFlyers);
    if (total <= 0) return;

    ++burst_;
    const uint64_t burst = burst_;
    // The whole burst counts as flying before the first copy exists. Counting up in the loop would
    // let an early failed copy bring the count to 0 and complete the burst too soon.
    total_ = static_cast<int>(total);
    flyingCount_ = total_;
    engine::Handle<FlyerGenerator> self(this);
    for (int n = 0; n < total_; ++n) {
        engine::GameObject* flyer = instantiate(templ, gameObject());
        if (!self || burst != burst_) return;  // the copy's wake-up ended the burst
        if (!flyer) {
            // A copy that could not be made lands at once, so the burst still ends.
            Land(nullptr, burst);
            continue;
        }
        engine::Handle<engine::GameObject> handle(flyer);
        flyingObjects_.push_back(handle);
        if (flyer->transform()->parent() != parent) flyer->transform()->SetParent(parent);
        // The reset comes before rotation and position are set, so it cannot undo them, and the
        // copy is switched on once it stands at the start.
        UiUtil::ResetUIObject(flyer);
        flyer->transform()->set_localEulerAngles(RandomUpTo(rotationRandom));
        flyer->transform()->localPosition = S;
        flyer->SetActive(true);

        std::vector<Vector3> points = WayPoints(S, E);
        const float flight = Seconds(duration, durationRandom);
        const float delay = Seconds(0, delayRandom);
        auto tween = engine::tween::ShortcutExtensions::DOLocalPath(flyer->transform(), std::move(points), flight,
                                                                    engine::tween::PathType::CatmullRom,
                                                                    engine::tween::PathMode::Full3D, 10);
        if (!tween) {
            Land(handle, burst);
            continue;
        }
        tween->SetEase(curve);
        tween->SetDelay(delay);
        // Makes the tween ignore the time scale, so flyers also land while the game is paused.
        tween->SetUpdate(true);
        // Handles instead of raw pointers, because the tween may finish after the generator or the
        // flyer is gone.
        tween->OnComplete([self, handle, burst] {
            if (FlyerGenerator* g = self.get()) g->Land(handle, burst);
        });
    }
}

// For S (10, 10), E (110, 60) and a template from (0, 0) to (50, 10), sx is 2 and sy is 5, so an
// inner point (5, 20) becomes (20, 110). Where the ends share a coordinate the scale is 1, which
// avoids dividing by zero. Inner points take z from S, not from the template.
std::vector<Vector3> FlyerGenerator::WayPoints(Vector3 S, Vector3 E) const {
    const std::vector<Vector3>& cp = controlPositions_;
    const Vector3 F = cp.empty() ? S : cp.front();
    const Vector3 L = cp.size() >= 2 ? cp.back() : E;
    const float sx = L.x == F.x ? 1.0f : (E.x - S.x) / (L.x - F.x);
    const float sy = L.y == F.y ? 1.0f : (E.y - S.y) / (L.y - F.y);
    auto offset = [&](size_t i) { return i < pathRandomOffsets.size() ? RandomUpTo(pathRandomOffsets[i]) : Vector3(0, 0, 0); };
    std::vector<Vector3> points;
    points.push_back(S + offset(0));
    for (size_t i = 1; i + 1 < cp.size(); ++i) {
        const Vector3 o = offset(i);
        points.push_back({S.x + sx * (cp[i].x - F.x) + o.x, S.y + sy * (cp[i].y - F.y) + o.y, S.z + o.z});
    }
    points.push_back(E);
    return points;
}

void FlyerGenerator::Land(const engine::Handle<engine::GameObject>& flyer, uint64_t burst) {
    if (burst != burst_ || flyingCount_ <= 0) return;
    if (flyer) {
        const auto it = std::find(flyingObjects_.begin(), flyingObjects_.end(), flyer);
        // A flyer no longer in the list has already been counted.
        if (it == flyingObjects_.end()) return;
        flyingObjects_.erase(it);
    }
    // Lowered before the report, so the first of 5 landings reports (5, 1) and the last report
    // runs with the count at 0.
    --flyingCount_;
    if (OnOneFlyerComplete) {
        // An exception from the report is logged here, so the flyer is still destroyed and the
        // burst can still complete.
        try {
            OnOneFlyerComplete(total_, total_ - flyingCount_);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e, this);
        }
    }
    // Destroyed after the report, which can therefore still read the flyer's position.
    engine::Object::Destroy(flyer.get());
    // The report may have stopped the burst (and reported its end) or started another.
    if (burst == burst_ && flyingCount_ == 0) Complete();
}

void FlyerGenerator::StopImmediately() {
    for (const auto& h : flyingObjects_) engine::Object::Destroy(h.get());
    // Emptied before completion is reported, since a listener may start a new burst that fills the
    // list again.
    flyingObjects_.clear();
    Complete();
}

void FlyerGenerator::OnDestroy() {
    OnOneFlyerComplete = nullptr;
    scriptOnOneFlyerComplete = {};
    if (OnFlyComplete) {
        OnFlyComplete->RemoveAllListeners();
        OnFlyComplete->ReleaseUnusedListeners();
    }
}

void FlyerGenerator::Complete() {
    // The number changes and the count drops before listeners run, so a listener can start the
    // next burst from here.
    ++burst_;
    flyingCount_ = 0;
    // The local copy keeps the event alive if a listener replaces OnFlyComplete during the call.
    if (std::shared_ptr<engine::ListenerEvent> done = OnFlyComplete) {
        try {
            done->Invoke();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e, this);
        }
    }
}

}  // namespace Corvina
