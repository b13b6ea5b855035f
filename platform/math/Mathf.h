#pragma once
#include <cstdint>
#include <limits>

namespace engine {

// Scalar helpers of the engine. NaN inputs propagate unless a function says otherwise.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // The smallest positive float (a subnormal).
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    // value limited to [min, max].
    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    // value limited to [0, 1].
    static float Clamp01(float value);
    // a + (b - a) * t with t clamped to [0, 1].
    static float Lerp(float a, float b, float t);
    // a + (b - a) * t, t unrestricted.
    static float LerpUnclamped(float a, float b, float t);
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // True when a and b differ by less than 1e-6 of the larger magnitude (at least 8 * Epsilon).
    static bool Approximately(float a, float b);
    // current moved towards target by at most maxDelta, never past it.
    static float MoveTowards(float current, float target, float maxDelta);
    // Hermite ease from `from` to `to` with t clamped to [0, 1].
    static float SmoothStep(float from, float to, float t);
    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // t bounced between 0 and length.
    static float PingPong(float t, float length);
    // Largest whole number <= f as an int, saturated to the int range; NaN gives 0.
    static int FloorToInt(float f);
    // Nearest whole number (ties to even) as an int, saturated; NaN gives 0.
    static int RoundToInt(float f);
    // Float to binary16 bits, round to nearest even (see float16::FromFloat).
    static uint16_t FloatToHalf(float f);
    // Binary16 bits to float, exact.
    static float HalfToFloat(uint16_t h);
};

}  // namespace engine
