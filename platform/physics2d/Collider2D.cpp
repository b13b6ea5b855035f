/*
 * Turns a shape's local offset, radius and size into world x/y values, with radius and half size
 * both scaled through worldScale.
 */
#include "platform/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine {

Vector2 Collider2D::worldCenter() const {
    const Vector3 p = transform()->TransformPoint(Vector3(m_Offset.x, m_Offset.y, 0));
    return {p.x, p.y};
}

Vector2 Collider2D::worldScale() const {
    const Matrix4x4 m = transform()->localToWorldMatrix();
    // Measuring the transformed unit axes keeps scale independent of rotation about z: scale 2
    // turned by 90 degrees gives (0, 2, 0), length 2.
    const Vector3 ax = m.MultiplyVector(Vector3(1, 0, 0));
    const Vector3 ay = m.MultiplyVector(Vector3(0, 1, 0));
    return {std::hypot(ax.x, ax.y), std::hypot(ay.x, ay.y)};
}

float CircleCollider2D::worldRadius() const {
    const Vector2 s = worldScale();
    return std::fabs(m_Radius) * std::max(s.x, s.y);
}

Vector2 BoxCollider2D::worldHalfSize() const {
    const Vector2 s = worldScale();
    return {std::fabs(m_Size.x) * s.x * 0.5f, std::fabs(m_Size.y) * s.y * 0.5f};
}

}  // namespace engine
