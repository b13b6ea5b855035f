/*
 * Plans bouncing throws for the child dice and rolls them to random faces. Each planning try
 * extends the paths of the marked dice, then the stop checks mark those that must travel farther,
 * until none is marked or the tries run out. Lengths are absolute while planning and are divided
 * by the stop length at the end, so a finished path stops at 1. Start has to run first, as rolling
 * and planning both use the list it fills.
 */
#include "ui/mesh/DicesCtrller.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace Corvina {

using engine::Random;
using engine::Vector3;
using engine::Vector4;

namespace {
// The launch side mirrors the angle about 3.1416, as the art was tuned with.
constexpr float kMirror = 3.1416f;
}  // namespace

void DicesCtrller::ReportOnce(const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
    reported_.push_back(message);
    engine::Debug::LogError("DicesCtrller: " + message, this);
}

void DicesCtrller::Start() {
    m_DiceList.clear();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* d = t->GetChild(i)->gameObject()->GetComponent<ImageDice>()) m_DiceList.emplace_back(d);
}

void DicesCtrller::Roll() {
    for (auto& h : m_DiceList)
        if (ImageDice* d = h.get()) d->RollTo(Random::Range(1, 7), 4, 1, 1);
}

void DicesCtrller::ComputeMovementPath() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    if (!rt) {
        ReportOnce("no rect transform: no path is planned");
        return;
    }
    const engine::Rect rect = rt->rect();
    const float w = rect.width, h = rect.height, px = rt->pivot().x, py = rt->pivot().y;
    const float sx = rt->localScale.x, sy = rt->localScale.y;
    // The scale cancels but its sign stays: width 1000 gives 1000 at scale 2, -1000 at scale -1
    // and not-a-number at 0, which the negated comparison below also catches. X0 and Y0 are the
    // lower left corner in local coordinates, X0 being -500 for that width with pivot 0.5.
    const float W = std::fabs(w * sx) / sx, H = std::fabs(h * sy) / sy;
    const float X0 = -(px * w * sx) / sx, Y0 = -(py * h * sy) / sy;
    // A zero scale divides by zero, a negative one turns the box inside out, and a
    // box without area traps a throw in place.
    if (!(W > 0.0f) || !(H > 0.0f) || !std::isfinite(W) || !std::isfinite(H) || !std::isfinite(X0) || !std::isfinite(Y0)) {
        ReportOnce("its rectangle or scale is zero, negative or not finite: no path is planned");
        return;
    }
    std::vector<ImageDice*> dice;
    for (auto& hd : m_DiceList)
        if (ImageDice* d = hd.get()) dice.push_back(d);
    for (ImageDice* d : dice) {
        d->needCompute = true;
        d->totalLength = 0.0f;
        d->movementPath.clear();
    }
    const Vector4 box{0.0f, W, 0.0f, H};
    for (int32_t attempt = 0; attempt < m_MaxTryCount; ++attempt) {
        for (ImageDice* d : dice) {
            if (!d->needCompute) continue;
            float theta = Random::Range(m_LaunchAngleRange.x, m_LaunchAngleRange.y);
            // Mirroring swaps left and right and keeps the upward part: 0.5 becomes 2.6416. Both
            // draws are made on a re-plan too, though its heading comes from the path.
            if (Random::Range(0, 2) == 1) theta = kMirror - theta;
            Vector3 p = d->localPosition();
            float dx = std::cos(theta), dy = std::sin(theta);
            float D;
            auto& path = d->movementPath;
            if (path.empty()) {
                path.push_back({p, 0.0f});
                D = Random::Range(m_LaunchPathRange.x, m_LaunchPathRange.y);
            } else {
                D = m_MarchDistPer;
                p = d->evaluatePath(d->totalLength);
                // A re-plan goes on along the last leg. The leg's end, which normally lies past
                // the stop, is replaced by the stop itself: after a stop at 300 the new key frames
                // count on from 300, and with the default march the next stop is 350.
                const Vector3 from = path.size() >= 2 ? path[path.size() - 2].position : d->localPosition();
                const Vector3 u = (path.back().position - from).normalized();
                dx = u.x, dy = u.y;
                path.back() = {p, d->totalLength};
            }
            // A heading along an axis adds no key frame, yet the length below still grows.
            if (D >= 0.0f && dx != 0.0f && dy != 0.0f) {
                Vector4 movement{p.x - X0, p.y - Y0, dx, dy};
                float c = 0.0f;
                for (int b = 0; b < kMaxBounces; ++b) {
                    // Also moves movement to the wall it hit and turns its heading, ready for the
                    // next bounce.
                    const MovementPos k = ImageDice::computeMovementKeyFrame(box, movement, c);
                    c = k.cumulativeLength;
                    path.push_back({Vector3{k.position.x + X0, k.position.y + Y0, 0.0f}, c + d->totalLength});
                    if (c > D || movement.z == 0.0f || movement.w == 0.0f) break;
                }
            }
            d->needCompute = false;
            d->totalLength += D;
        }
        bool again = false;
        if (m_InitPosDist > 0.0f)
            for (ImageDice* d : dice) {
                d->JudgeStopPosition(m_InitPosDist);
                again |= d->needCompute;
            }
        if (!m_AllowIntersect)
            for (size_t i = 1; i < dice.size(); ++i)
                for (size_t j = 0; j < i; ++j) {
                    ImageDice* a = dice[i];
                    ImageDice* b = dice[j];
                    // A marked die will move on, so its present stop settles nothing. Of three
                    // dice on one spot the first two are re-planned and the third waits.
                    if (a->needCompute || b->needCompute) continue;
                    const float dist = Vector3::Distance(a->evaluatePath(a->totalLength), b->evaluatePath(b->totalLength));
                    if (dist < a->curRadius + b->curRadius + m_AdditionalDist) {
                        a->needCompute = b->needCompute = true;
                        again = true;
                    }
                }
        if (!again) break;
    }
    for (ImageDice* d : dice) {
        if (!(d->totalLength > 0.0f) || !std::isfinite(d->totalLength)) {
            // The stop point cannot be put at 1: the die keeps no path and stays where it is.
            ReportOnce("a die's stop length is not positive (m_LaunchPathRange): it stays in place");
            d->movementPath.clear();
            continue;
        }
        // A bounce at 120 with a stop at 300 lands at 0.4; totalLength itself stays 300.
        for (MovementPos& k : d->movementPath) k.cumulativeLength /= d->totalLength;
    }
}

}  // namespace Corvina
