#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/motion/TweenEnums.h"

namespace engine::tween {

// A path through points, walked at constant speed: PointAt(0.5) is half of the
// path's length along it. Catmull-Rom paths pass through every point with smooth
// turns; their ends continue the first and last segments' directions.
class TweenPath {
public:
    // points: at least one. resolution: samples per segment for measuring a curve
    // (below 1 counts as 1; linear paths are measured exactly).
    TweenPath(std::vector<Vector3> points, PathType type, int resolution);

    // The point at share (clamped to 0..1) of the length.
    Vector3 PointAt(float share) const;
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    const std::vector<Vector3>& points() const { return points_; }
    // The path moved by offset.
    void Translate(Vector3 offset);

private:
    // Point at parameter u (0..1) of segment seg.
    Vector3 SegmentPoint(size_t seg, float u) const;

    std::vector<Vector3> points_;
    PathType type_;
    int samples_;                 // per segment
    std::vector<float> lengths_;  // length up to each sample, segment by segment
};

}  // namespace engine::tween
