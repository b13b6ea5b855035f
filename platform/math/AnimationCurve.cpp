/*
 * Builds float curves from timed keys and samples them by cubic Hermite interpolation. The
 * constructor and the factories go through set_keys, which sorts, and AddKey inserts in place, so
 * keys_ is in time order whenever Evaluate runs its binary search. Evaluate first wraps or clamps
 * a time outside the keys, then hands the two neighbouring keys to Hermite.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    // Stable, so keys sharing a time keep their given order. Such duplicates stay, and Evaluate at
    // that time yields the last of them.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    const float slope = (v1 - v0) / (t1 - t0);
    // With both inner tangents equal to the slope, the cubic reduces to a straight line.
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // lower_bound gives the first key not earlier than the new one, so only this key needs
    // checking for an equal time.
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

static float Hermite(const Keyframe& k0, const Keyframe& k1, float t) {
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k0.value;
    // Must come before the polynomial, where a zero weight times an infinite tangent would give
    // NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;  // stepped
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs 0 to 1, hence the factor dt.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    const float span = end - start;
    // NaN fails both range comparisons below, and the search would then end at the last key.
    if (std::isnan(t)) return keys_.front().value;
    if (t < start || t > end) {
        const WrapMode mode = t < start ? preWrapMode : postWrapMode;
        if (mode == WrapMode::Loop && span > 0.0f) {
            t = start + Mathf::Repeat(t - start, span);
        } else if (mode == WrapMode::PingPong && span > 0.0f) {
            t = start + Mathf::PingPong(t - start, span);
        } else {
            // Modes other than Loop and PingPong hold the end value, as does a zero span, which
            // cannot be wrapped.
            return t < start ? keys_.front().value : keys_.back().value;
        }
    }
    // First key strictly after t; the segment is (it - 1, it).
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    // Reached when t equals the last key's time, so a final step shows its new value there.
    if (it == keys_.end()) return keys_.back().value;
    if (it == keys_.begin()) return keys_.front().value;
    return Hermite(*(it - 1), *it, t);
}

}  // namespace engine
