#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

namespace engine {

// A 2D collision shape on its object, reported to ContactHandler2D components when
// another shape starts touching it. Only shapes on an object with a Rigidbody2D
// look for contacts, as with the engine's 2D physics; triggers report crossings
// instead of contacts. Shapes live in the object's x/y plane, in world units.
class Collider2D : public Behaviour {
public:
    Vector2 m_Offset;          // shape centre in the object's local space
    bool m_IsTrigger = false;  // crossings are reported, no contact points

    // The shape's centre in world space.
    Vector2 worldCenter() const;
    // The object's world scale along x and y (absolute values).
    Vector2 worldScale() const;
};

// A circle of m_Radius (local units, scaled by the larger of the world x/y scales).
class CircleCollider2D final : public Collider2D {
public:
    float m_Radius = 0.5f;
    float worldRadius() const;
};

// An axis-aligned box of m_Size (local units, scaled by the world scale); the
// object's rotation is not applied.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 m_Size{1, 1};
    Vector2 worldHalfSize() const;
};

}  // namespace engine
