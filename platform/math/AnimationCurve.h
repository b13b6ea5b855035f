#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// How a curve or clip continues outside its key range. Once and Clamp are the same rule.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// One key of an AnimationCurve: value at time, with the slopes into and out of it.
// An infinite tangent makes the segment a step (it holds the left key's value).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0.0f, float out = 0.0f)
        : time(t), value(v), inTangent(in), outTangent(out) {}
};

// A float function of time given by keys joined by cubic Hermite segments.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Ease in and out (flat tangents) from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Constant value from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    // Value at time t: 0 without keys, the key's value with one key; outside the key
    // range the wrap modes apply (Clamp holds the end value, Loop repeats, PingPong mirrors).
    float Evaluate(float t) const;

    // Inserts a key keeping the order; returns its index, or -1 when a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Removes key i (ignored when out of range).
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int i) const { return keys_[static_cast<size_t>(i)]; }

    WrapMode preWrapMode = WrapMode::Clamp;   // before the first key
    WrapMode postWrapMode = WrapMode::Clamp;  // after the last key

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
