/*
 * Provides a 2D vector as a plain value type with componentwise arithmetic and the usual length,
 * dot product and interpolation helpers. Operations return new values; only the compound
 * assignments and the mutable index operator change a vector in place. Distance and normalized
 * both rest on magnitude, which rests on sqrMagnitude.
 */
#pragma once
#include <cmath>

namespace engine {

// 2-component float vector.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }

    // Component i (0 = x, 1 = y); i must be 0 or 1.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    // Comparing squared lengths orders vectors just as comparing lengths does and saves the square
    // root.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero for a (near) zero vector.
    Vector2 normalized() const {
        const float m = magnitude();
        // The cut-off avoids dividing by zero or by a length too small to give a dependable
        // direction. For example, (3, 4) has length 5 and becomes (0.6, 0.8).
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // A t outside [0, 1] extrapolates: from (0, 0) to (2, 4), t = 1.5 gives (3, 6).
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    // Lerp with t clamped to [0, 1].
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t)); }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    // If one component is NaN, fmin takes the other operand's.
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    // The compound forms reuse the binary operators, so the arithmetic is defined in one place.
    Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    Vector2& operator*=(float d) { return *this = *this * d; }
    // Exact component equality (use Approximately helpers for tolerance).
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

}  // namespace engine
