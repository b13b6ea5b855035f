#pragma once
#include <map>
#include <string>
#include <vector>

#include "pinball/recorder/KeyValuePair.h"
#include "pinball/store/PinBallResult.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/physics2d/ContactHandler2D.h"

namespace engine { class GameObject; }

namespace Corvina {

// A recorder ball: integrates its own fall per fixed step, bounces off obstacles
// with a small random angle jitter and their elasticity, notes the first entry
// port and the last bucket it crosses, and at "DeadPool" builds its move key and
// hands the run to PinBallDataManager.Me (or discards it by its filters).
class Bounce : public engine::Behaviour, public engine::ContactHandler2D {
public:
    using PinBallResult = Corvina::PinBallResult;
    using Hit = PinBallHit;

    float gravity = -9.8f;                        // added to velocity.y per second of fixed step
    engine::Vector2 angleDeviation{-0.2f, 0.2f};  // jitter range in degrees (min, max)
    std::vector<std::string> bucketFilter;        // buckets whose runs are discarded
    std::vector<KeyValuePair> bounceFilter;       // the watched pegs, in key order
    engine::Handle<engine::GameObject> PlayBall;  // unused by the recorder

    engine::Vector3 velocity{0, 0, 0};  // local units per fixed step
    int frameIndex = 1;
    PinBallResult result;
    bool portSet = false;

    // A normal sample with mean (min+max)/2 and sigma (max-mean)/3, clamped to
    // [min, max]; polar method over the engine's random values.
    static double NextGaussianDouble(double minValue, double maxValue);

    // The move key of a finished run, or "" when its filters discard it.
    std::string MoveKey(const std::map<int, int>& hitCounts) const;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void Finish();
    void BounceOff(const engine::Collision2D& collision);
    bool warnedMissingObstacle_ = false;
};

}  // namespace Corvina
