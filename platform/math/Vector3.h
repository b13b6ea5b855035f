/*
 * Computes with three-float vectors passed and returned by value, so nothing here allocates or
 * shares state. The length helpers build on one another: sqrMagnitude feeds magnitude, which feeds
 * normalized, Distance and MoveTowards. Lerp clamps its factor and leaves the blending to
 * LerpUnclamped. A vector changes in place through its fields, the non-const operator[],
 * Normalize, assignment and the compound operators.
 */
#pragma once
#include <cmath>

namespace engine {

// 3-component float vector; left-handed, Y up, Z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }

    // Component i (0 = x, 1 = y, 2 = z); i must be 0..2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero for a (near) zero vector.
    Vector3 normalized() const {
        const float m = magnitude();
        // The length test keeps tiny vectors from being divided by almost nothing. (3, 0, 4) has
        // length 5 and gives (0.6, 0, 0.8). A NaN length fails the comparison too and gives zero.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of the operands sets the sign: Cross(right(), up()) is forward(), and swapping
        // them gives its negative.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // A factor outside 0..1 extrapolates: from 2 to 6 with t = 1.5 a component becomes 8.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Lerp with t clamped to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t)); }
    // current moved towards target by at most maxDistanceDelta.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        const Vector3 d(target.x - current.x, target.y - current.y, target.z - current.z);
        const float m = d.magnitude();
        // Returning target itself makes the arrival exact, with no rounding left over. The zero
        // test still matters for a negative delta, where the first test fails and the division
        // below would be by zero.
        if (m <= maxDistanceDelta || m == 0.0f) return target;
        // Fraction of the way to go: from the origin to (3, 4, 0) with a delta of 2, m is 5 and k
        // is 0.4, giving (1.2, 1.6, 0).
        const float k = maxDistanceDelta / m;
        return {current.x + d.x * k, current.y + d.y * k, current.z + d.z * k};
    }
    // Works per component, so the result may be neither a nor b; fmin and fmax prefer a number
    // over a NaN.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    Vector3& operator*=(float d) { return *this = *this * d; }
    // Exact component equality (use Approximately helpers for tolerance).
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

}  // namespace engine
