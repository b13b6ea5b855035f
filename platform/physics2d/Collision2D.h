#pragma once
#include <vector>

#include "platform/math/Vector2.h"

namespace engine {

class Collider2D;
class GameObject;

// Where two shapes touch: a point on the other shape and the normal from it
// towards the receiving shape.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
};

// A new contact as the receiving object sees it. Valid during the call only.
struct Collision2D {
    static constexpr int MaxContacts = 10;
    GameObject* gameObject = nullptr;  // the other object
    Collider2D* collider = nullptr;    // the other shape
    Collider2D* otherCollider = nullptr;  // the receiving shape
    std::vector<ContactPoint2D> contacts;  // at most MaxContacts
};

}  // namespace engine
