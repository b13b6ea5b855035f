/*
 * Implements scalar clamping, interpolation, wrapping and float-to-int conversion as stateless
 * functions. Clamp01 limits the weights of the interpolators, PingPong builds on Repeat, and both
 * int conversions end in SaturateToInt.
 */
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Float16.h"

namespace engine {

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

bool Mathf::Approximately(float a, float b) {
    // The absolute floor lets two zeros compare equal, since the relative bound is then 0 and the
    // comparison is strict.
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::Repeat(float t, float length) {
    // Flooring makes negative t wrap upwards: -1 with length 3 gives -1 + 3 = 2.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 within the period of 6 and folds back to 3 - 1 = 2.
    return length - std::fabs(t - length);
}

// Saturating conversion of a whole-valued float; the range check comes before the cast.
static int SaturateToInt(float whole) {
    if (std::isnan(whole)) return 0;
    // 2^31 is exact as a float while the int maximum is not, hence >= here but < for the
    // representable minimum.
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

int Mathf::FloorToInt(float f) { return SaturateToInt(std::floor(f)); }

int Mathf::RoundToInt(float f) { return SaturateToInt(std::nearbyint(f)); }

uint16_t Mathf::FloatToHalf(float f) { return float16::FromFloat(f); }

float Mathf::HalfToFloat(uint16_t h) { return float16::ToFloat(h); }

}  // namespace engine
