/*
 * Builds the plugins that turn an eased share of a tween into a value and hand it to a setter.
 * Startup has to run before Apply: it calls the getter once and fixes both ends of the motion,
 * trading them when from is set. Apply works from those stored ends, so a change made to the value
 * from outside later on is overwritten, not blended in. Without a getter the start is a neutral
 * value, and without a setter Apply does nothing.
 */
#include "platform/motion/TweenPlugins.h"

#include <algorithm>
#include <optional>

#include "platform/motion/TweenPath.h"

namespace engine::tween {

namespace {

// Shares 0 and 1 return a and b themselves, so both ends are hit without rounding. Other shares
// are not clamped: Lerp(0, 10, 1.2) gives 12, which lets an ease overshoot.
float Lerp(float a, float b, float t) { return t == 0 ? a : (t == 1 ? b : a + (b - a) * t); }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

template <class T>
class ValuePlugin final : public Tweener::Plugin {
public:
    ValuePlugin(std::function<T()> g, std::function<void(T)> s, T end) : get_(std::move(g)), set_(std::move(s)), end_(end) {}
    // With from the ends trade places: a given end of 10 and a current value of 4 run from 10 to
    // 4.
    void Startup(bool from) override {
        const T current = get_ ? get_() : T{};
        if (from) {
            start_ = end_;
            end_ = current;
        } else {
            start_ = current;
        }
    }
    void Apply(float share, int loops) override {
        if (!set_) return;
        // Each finished loop adds one whole change: from 0 to 10 at share 0.25 with loops 1 gives
        // 2.5 + 10 = 12.5.
        if (loops == 0) set_(Lerp(start_, end_, share));
        else set_(Lerp(start_, end_, share) + (end_ - start_) * static_cast<float>(loops));
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{}, end_{};
};

class RotationPlugin final : public Tweener::Plugin {
public:
    RotationPlugin(std::function<Quaternion()> g, std::function<void(Quaternion)> s, Vector3 end, RotateMode mode)
        : get_(std::move(g)), set_(std::move(s)), endEuler_(end), mode_(mode) {}
    void Startup(bool from) override {
        const Quaternion current = get_ ? get_() : Quaternion::identity();
        if (!from) {
            start_ = current;
            startEuler_ = current.eulerAngles();
        } else {
            // From an added rotation reads as from its angles taken as absolute.
            if (mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd) mode_ = RotateMode::Fast;
            // endEuler_ is read for the start before the current angles replace it, so these lines
            // must keep their order. The additive modes were switched to Fast above because Apply
            // would otherwise add the current angles instead of turning to them.
            start_ = Quaternion::Euler(endEuler_);
            startEuler_ = endEuler_;
            endEuler_ = current.eulerAngles();
        }
        // Built after both branches because endEuler_ may just have changed. Only the Fast mode
        // reads it.
        end_ = Quaternion::Euler(endEuler_);
    }
    // Incremental loops add whole turns for the Euler and additive modes; the
    // shortest-way mode has no change to add and restarts.
    void Apply(float share, int loops) override {
        if (!set_) return;
        // Loops count as whole units: share 0.5 with loops 2 gives 2.5, so an added turn of 90
        // degrees stands at 225.
        const float t = share + static_cast<float>(loops);
        switch (mode_) {
            case RotateMode::Fast: set_(Quaternion::SlerpUnclamped(start_, end_, share).normalized()); break;
            // Interpolates the angles, not the quaternions, so a turn may pass a half circle: 0 to
            // 720 degrees is at 360 for share 0.5.
            case RotateMode::FastBeyond360: set_(Quaternion::Euler(startEuler_ + (endEuler_ - startEuler_) * t)); break;
            // The side of the product picks the axes: a turn on the left of start_ is about the
            // fixed axes, one on the right is about the rotated object's own.
            case RotateMode::WorldAxisAdd: set_(Quaternion::Euler(endEuler_ * t) * start_); break;
            case RotateMode::LocalAxisAdd: set_(start_ * Quaternion::Euler(endEuler_ * t)); break;
        }
    }

private:
    std::function<Quaternion()> get_;
    std::function<void(Quaternion)> set_;
    // The angles to reach, or for the additive modes the turn to add in one loop.
    Vector3 endEuler_;
    RotateMode mode_;
    Quaternion start_, end_;
    Vector3 startEuler_;
};

class PathPlugin final : public Tweener::Plugin {
public:
    PathPlugin(std::function<Vector3()> g, std::function<void(Vector3)> s, std::vector<Vector3> wps, PathType type,
               int resolution)
        : get_(std::move(g)), set_(std::move(s)), wayPoints_(std::move(wps)), type_(type), resolution_(resolution) {}
    void Startup(bool from) override {
        std::vector<Vector3> pts;
        pts.reserve(wayPoints_.size() + 1);
        // The position at startup becomes the first point, so the path can't be built earlier;
        // three way points give a path of four points.
        pts.push_back(get_ ? get_() : Vector3::zero());
        pts.insert(pts.end(), wayPoints_.begin(), wayPoints_.end());
        // Reversing puts the current position last, so the motion begins at the last way point and
        // ends where the object is now.
        if (from) std::reverse(pts.begin(), pts.end());
        path_.emplace(std::move(pts), type_, resolution_);
    }
    void Apply(float share, int loops) override {
        if (!set_ || !path_) return;
        Vector3 p = path_->PointAt(share);
        // Incremental loops join end to start: a path from (0, 0, 0) to (1, 3, 0) is shifted by
        // (2, 6, 0) after two loops.
        if (loops != 0) p += (path_->points().back() - path_->points().front()) * static_cast<float>(loops);
        set_(p);
    }

private:
    std::function<Vector3()> get_;
    std::function<void(Vector3)> set_;
    std::vector<Vector3> wayPoints_;
    PathType type_;
    int resolution_;
    // Empty until Startup has run; Apply does nothing while it is.
    std::optional<TweenPath> path_;
};

}  // namespace

std::unique_ptr<Tweener::Plugin> TweenPlugins::Float(std::function<float()> getter, std::function<void(float)> setter,
                                                     float end) {
    return std::make_unique<ValuePlugin<float>>(std::move(getter), std::move(setter), end);
}

std::unique_ptr<Tweener::Plugin> TweenPlugins::Vector(std::function<Vector3()> getter,
                                                      std::function<void(Vector3)> setter, Vector3 end) {
    return std::make_unique<ValuePlugin<Vector3>>(std::move(getter), std::move(setter), end);
}

std::unique_ptr<Tweener::Plugin> TweenPlugins::Rotation(std::function<Quaternion()> getter,
                                                        std::function<void(Quaternion)> setter, Vector3 end,
                                                        RotateMode mode) {
    return std::make_unique<RotationPlugin>(std::move(getter), std::move(setter), end, mode);
}

std::unique_ptr<Tweener::Plugin> TweenPlugins::Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                                    std::vector<Vector3> wayPoints, PathType type, PathMode,
                                                    int resolution) {
    // The path mode orients a follower that looks ahead; these paths only move it.
    return std::make_unique<PathPlugin>(std::move(getter), std::move(setter), std::move(wayPoints), type, resolution);
}

}  // namespace engine::tween
