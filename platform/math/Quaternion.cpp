/*
 * Composes, applies, interpolates and converts rotations stored as quaternions. Euler builds its
 * result from three AngleAxis rotations, and eulerAngles undoes that by reading selected elements
 * of the equivalent matrix. Interpolation, Angle and eulerAngles normalise their working values,
 * while the product and the rotation of a vector use their operands as given, so those expect unit
 * quaternions.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2 u x (u x v), u the vector part.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const float m = axis.magnitude();
    if (m < 1e-6f) return identity();
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    // Dividing by the axis length here normalises the axis and applies the sine in one step.
    const float s = std::sin(half) / m;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    const Quaternion qx = AngleAxis(x, Vector3::right());
    const Quaternion qy = AngleAxis(y, Vector3::up());
    const Quaternion qz = AngleAxis(z, Vector3::forward());
    return qy * qx * qz;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-6f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return identity();
    // Dividing the conjugate by the squared length gives the true inverse for a q of any nonzero
    // length.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as the same rotation, and the cap keeps rounding from
    // pushing acos out of its domain.
    const float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
    // acos is very steep near 1, so rounding noise would show up as an angle; differences below
    // roughly 0.16 degrees report 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    float d = Dot(a, b);
    if (d < 0.0f) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {  // nearly equal: sin(theta) vanishes, lerp is exact enough
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Negating b's weight has the effect of negating b, which picks the shorter arc.
    const float sb = Dot(a, b) < 0.0f ? -t : t;
    const float sa = 1.0f - t;
    return Normalize({a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb});
}

static float WrapDegrees(float a) {
    // fmod keeps the sign, so -20 stays -20 and becomes 340. A tiny negative value can round to
    // exactly 360 after the addition, which the last line turns into 0.
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = Normalize(*this);
    // Rows 0..2 of the rotation matrix, as far as needed; R = Ry * Rx * Rz.
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // The element r12 equals -sin(x). Rounding may carry it slightly past 1, where asin would
    // return NaN.
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    ex = std::asin(sx);
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {  // gimbal lock: put the whole turn into y
        const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
        // With x at 90 degrees only y - z can be recovered, at -90 only y + z; with z set to 0, y
        // takes that value.
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

}  // namespace engine
