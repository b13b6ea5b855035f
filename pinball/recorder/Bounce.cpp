/*
 * Simulates one ball and turns its contacts into a recorded result. Start has to come first,
 * because it replaces the result. After that each fixed step moves the ball, triggers note port
 * and bucket, and collisions lead either to BounceOff, which changes the velocity and logs a hit,
 * or to Finish. Finish counts the logged hits, lets MoveKey decide whether the run is kept, and
 * passes a kept one to the store.
 */
#include "pinball/recorder/Bounce.h"

#include <algorithm>
#include <cmath>

#include "pinball/recorder/Obstacle.h"
#include "pinball/store/PinBallDataManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"

namespace Corvina {

namespace {
constexpr const char* kDeadPool = "DeadPool";
constexpr float kDegToRad = 0.017453292f;
constexpr float kMinNormal = 1e-5f;
}  // namespace

// Draws points until one falls inside the unit circle, then scales its a coordinate to a standard
// normal z. For -0.2 and 0.2 the mean is 0 and sigma is about 0.067.
double Bounce::NextGaussianDouble(double minValue, double maxValue) {
    double a, b, s;
    do {
        a = 2.0 * engine::Random::value() - 1.0;
        b = 2.0 * engine::Random::value() - 1.0;
        s = a * a + b * b;
        // s = 0 would divide by zero below.
    } while (s >= 1.0 || s == 0.0);
    // s lies strictly between 0 and 1 here, so log(s) is negative and the root is real.
    const double z = a * std::sqrt(-2.0 * std::log(s) / s);
    const double mean = (minValue + maxValue) / 2.0;
    const double sigma = (maxValue - mean) / 3.0;
    // std::clamp needs its low bound first, so the bounds are ordered here; a reversed range only
    // makes sigma negative, which mirrors the sample.
    return std::clamp(mean + sigma * z, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Bounce::Start() {
    result = PinBallResult{};
    const engine::Vector3 p = transform()->localPosition;
    result.sp = {p.x, p.y};
}

void Bounce::FixedUpdate() {
    frameIndex += 1;
    // Velocity changes before the position, so this step's share of gravity already moves the
    // ball. The position adds velocity without a time factor because velocity is per step.
    velocity.y += gravity * engine::Time::fixedDeltaTime();
    transform()->localPosition = transform()->localPosition + velocity;
}

void Bounce::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->gameObject()) return;
    const std::string& name = other->gameObject()->name;
    if (name.find("reward") != std::string::npos) {
        result.b = name;
    } else if (name.find("Port") != std::string::npos && !portSet) {
        result.p = name;
        portSet = true;
    }
}

void Bounce::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject) return;
    // Comes before the component checks, since the pool needs no Obstacle.
    if (collision.gameObject->name == kDeadPool) return Finish();
    // Balls in flight pass through each other; they only bounce off the board.
    if (collision.gameObject->GetComponent<Bounce>()) return;
    BounceOff(collision);
}

void Bounce::BounceOff(const engine::Collision2D& collision) {
    auto* obstacle = collision.gameObject->GetComponent<Obstacle>();
    if (!obstacle) {
        // The board check names such colliders at setup; a ball only says it once.
        if (!warnedMissingObstacle_)
            engine::Debug::LogError("Bounce: \"" + collision.gameObject->name + "\" has a collider but no Obstacle", this);
        warnedMissingObstacle_ = true;
        return;
    }
    // With no contact, or one closer than kMinNormal, n stays zero: the velocity is then not
    // reflected, only turned and scaled, and the hit is still logged.
    engine::Vector3 n(0, 0, 0);
    if (!collision.contacts.empty()) {
        const engine::Vector3 ball = transform()->position();
        const engine::Vector2 c = collision.contacts.front().point;
        const engine::Vector3 d(ball.x - c.x, ball.y - c.y, ball.z);
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (len > kMinNormal) n = engine::Vector3(d.x / len, d.y / len, d.z / len);
    }
    const float theta = static_cast<float>(NextGaussianDouble(angleDeviation.x, angleDeviation.y)) * kDegToRad;
    // Mirrors the velocity about n: (0.25, -0.5) with n = (0, 1) gives d = 1 and r = (0.25, 0.5).
    const float d = -2.0f * (n.x * velocity.x + n.y * velocity.y);
    const engine::Vector2 r(velocity.x + n.x * d, velocity.y + n.y * d);
    const float c = std::cos(theta), s = std::sin(theta);
    const engine::Vector2 rotated(c * r.x - s * r.y, s * r.x + c * r.y);
    velocity = engine::Vector3(rotated.x * obstacle->elastic, rotated.y * obstacle->elastic, 0);

    const engine::Vector3 p = transform()->localPosition;
    result.h.push_back(Hit{frameIndex, obstacle->index, {p.x, p.y}, {velocity.x, velocity.y}});
}

// Port2 with watched counts 2, 1, 0 and bucket reward7 gives Port2%2%1%0%reward7. The counts
// follow the order of bounceFilter, so reordering it changes the keys.
std::string Bounce::MoveKey(const std::map<int, int>& hitCounts) const {
    if (result.b.empty()) return {};
    if (std::find(bucketFilter.begin(), bucketFilter.end(), result.b) != bucketFilter.end()) return {};
    std::string key = result.p;
    for (const KeyValuePair& watched : bounceFilter) {
        auto it = hitCounts.find(watched.ObstacleIndex);
        const int count = it == hitCounts.end() ? 0 : it->second;
        // A count equal to the limit is still kept.
        if (count > watched.maxBounceCount) return {};
        key += "%" + std::to_string(count);
    }
    return key + "%" + result.b;
}

void Bounce::Finish() {
    if (IsDestroyRequested() || gameObject()->IsDestroyRequested()) return;  // ended this step already
    result.ef = frameIndex;
    std::map<int, int> hitCounts;
    for (const Hit& h : result.h) ++hitCounts[h.i];
    // Runs before the filters so that discarded balls go too; RecordingRun counts missing balls as
    // finished. Members are still read below, so this relies on Destroy not freeing the ball at
    // once.
    engine::Object::Destroy(gameObject());
    const std::string key = MoveKey(hitCounts);
    if (key.empty()) return;
    PinBallDataManager::Me().WriteToProto(result, hitCounts, key);
}

}  // namespace Corvina
