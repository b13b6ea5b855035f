#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerEvent.h"
#include "platform/lua/Stack.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"

namespace Corvina {

// Throws a burst of copies of a template object from a start point to an end
// point, each along its own Catmull-Rom path shaped by the path template
// (controlObjects, stretched on x and y so that its ends meet the two points) with
// random offsets, durations, delays and starting rotations, in real time. It
// reports every landing as (burst size, landed so far) to OnOneFlyerComplete and
// the end of the burst once to OnFlyComplete. One burst at a time; StopImmediately
// ends it at once, without landing reports. Main thread; driven from Lua.
class FlyerGenerator : public engine::Behaviour {
public:
    // Copies the template under parent; returns the copy (null when it failed).
    using Instantiate = std::function<engine::GameObject*(engine::GameObject* original, engine::GameObject* parent)>;
    using FlyerCompleteFunc = std::function<void(int total, int landed)>;
    // Flyers per burst at most, whatever the counts say.
    static constexpr int kMaxFlyers = 256;

    std::vector<engine::Handle<engine::GameObject>> controlObjects;  // the path template, in order
    std::vector<engine::Vector3> pathRandomOffsets;                  // largest offset per template point
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    int flyerCount = 5;
    int countRandom = 0;       // up to countRandom - 1 extra flyers per burst
    float duration = 1.0f;     // seconds per flight
    float durationRandom = 0;  // up to this much longer per flyer
    float delayRandom = 0;     // up to this much start delay per flyer
    engine::Vector3 rotationRandom{0, 0, 0};  // largest starting Euler angle per axis

    FlyerCompleteFunc OnOneFlyerComplete;
    lua::Function scriptOnOneFlyerComplete;  // the Lua function behind it, as Lua reads it back
    std::shared_ptr<engine::ListenerEvent> OnFlyComplete = std::make_shared<engine::ListenerEvent>();

    void AddOneFlyerCompleteFunc(FlyerCompleteFunc f) {
        OnOneFlyerComplete = std::move(f);
        scriptOnOneFlyerComplete = {};
    }
    // Starts a burst from world point start to world point end, copying templ with
    // instantiate. Ignored while a burst flies, without a template or with
    // flyerCount <= 0.
    void StartFly(engine::GameObject* templ, engine::Vector3 start, engine::Vector3 end, const Instantiate& instantiate);
    // Destroys the flyers in the air, then reports the burst's end.
    void StopImmediately();

    int flyingCount() const { return flyingCount_; }
    // The flyers in the air (observer).
    std::vector<engine::GameObject*> flyingObjects() const;
    // A fresh path from S to E (this object's space): S + offset(0), the template's
    // inner points stretched onto S..E with their offsets, then E exactly.
    std::vector<engine::Vector3> WayPoints(engine::Vector3 S, engine::Vector3 E) const;
    // The template's points in this object's space, taken when it woke.
    const std::vector<engine::Vector3>& controlPositions() const { return controlPositions_; }

    void Awake() override;
    // Lets both reports (and the script functions they hold) go.
    void OnDestroy() override;

private:
    void Land(const engine::Handle<engine::GameObject>& flyer, uint64_t burst);
    void Complete();

    std::vector<engine::Vector3> controlPositions_;
    std::vector<engine::Handle<engine::GameObject>> flyingObjects_;
    int flyingCount_ = 0;
    int total_ = 0;
    uint64_t burst_ = 0;  // changes when a burst ends, so late landings of it report nothing
};

}  // namespace Corvina
