/*
 * Measures a path once at construction, then turns a share of its length into a point. The
 * constructor fills a table of running lengths, and PointAt searches it and hands the segment and
 * local parameter to SegmentPoint. On curves the lengths are sums of straight chords, so evenness
 * of speed depends on the resolution.
 */
#include "platform/motion/TweenPath.h"

#include <algorithm>

namespace engine::tween {

TweenPath::TweenPath(std::vector<Vector3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type), samples_(type == PathType::Linear ? 1 : std::max(resolution, 1)) {
    // Guarantees one point, without which size() - 1 would wrap around.
    if (points_.empty()) points_.push_back(Vector3::zero());
    const size_t segments = points_.size() - 1;
    // One entry per sample plus the leading 0: 3 points at 10 samples give 2 * 10 + 1 = 21.
    lengths_.reserve(segments * samples_ + 1);
    lengths_.push_back(0.0f);
    Vector3 prev = points_[0];
    for (size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= samples_; ++k) {
            const Vector3 p = SegmentPoint(s, static_cast<float>(k) / samples_);
            lengths_.push_back(lengths_.back() + Vector3::Distance(prev, p));
            prev = p;
        }
    }
}

void TweenPath::Translate(Vector3 offset) {
    // Moving all points alike keeps their distances, so lengths_ stays valid.
    for (auto& p : points_) p += offset;
}

Vector3 TweenPath::SegmentPoint(size_t seg, float u) const {
    const Vector3& p1 = points_[seg];
    const Vector3& p2 = points_[seg + 1];
    if (type_ == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, u);
    // Missing neighbours at the ends are mirrored, so the path leaves its first
    // point towards the second and arrives at the last from the one before.
    const Vector3 p0 = seg > 0 ? points_[seg - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = seg + 2 < points_.size() ? points_[seg + 2] : p2 * 2.0f - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Gives p1 at u = 0 and p2 at u = 1, so neighbouring segments meet.
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vector3 TweenPath::PointAt(float share) const {
    if (points_.size() == 1) return points_[0];
    // Written as a negation so that NaN also ends up at the start.
    if (!(share > 0)) return points_.front();
    if (share >= 1) return points_.back();
    const float total = length();
    if (total <= 0) return points_.back();
    const float d = share * total;
    // First sample at or past d; the point lies between it and the one before.
    const auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), d);
    // The search starts at entry 1, so k - 1 is always a valid index.
    const size_t k = static_cast<size_t>(std::min(it, lengths_.end() - 1) - lengths_.begin());
    const float l0 = lengths_[k - 1];
    const float l1 = lengths_[k];
    const float within = l1 > l0 ? (d - l0) / (l1 - l0) : 1.0f;
    // With 10 samples, k = 13 and within = 0.5: seg = 12 / 10 = 1 and u = (2 + 0.5) / 10 = 0.25.
    const size_t seg = (k - 1) / samples_;
    const float u = (static_cast<float>((k - 1) % samples_) + within) / samples_;
    return SegmentPoint(seg, u);
}

}  // namespace engine::tween
