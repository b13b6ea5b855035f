#pragma once
#include "platform/math/Vector3.h"

namespace engine {

// Rotation quaternion (x, y, z vector part, w scalar part). Angles are in degrees;
// Euler angles apply z, then x, then y, as a left-handed Y-up engine does.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation by z degrees about Z, then x about X, then y about Y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation by angle degrees about axis (normalised here; a zero axis gives identity).
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // Inverse rotation (conjugate of the normalised quaternion).
    static Quaternion Inverse(Quaternion q);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations (0 for equal or opposite-sign quaternions).
    static float Angle(Quaternion a, Quaternion b);
    // Unit quaternion in the same direction; identity for a zero quaternion.
    static Quaternion Normalize(Quaternion q);
    // Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);

    // Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }

    // Rotation b followed by rotation a.
    friend Quaternion operator*(Quaternion a, Quaternion b);
    // v rotated by q.
    friend Vector3 operator*(Quaternion q, Vector3 v);
    friend constexpr bool operator==(Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

}  // namespace engine
