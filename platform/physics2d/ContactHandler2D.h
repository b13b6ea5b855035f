#pragma once

namespace engine {

class Collider2D;
struct Collision2D;

// Implemented by components that want 2D contact reports on their object.
// Called from the fixed step, after every component's FixedUpdate.
class ContactHandler2D {
public:
    virtual ~ContactHandler2D() = default;
    // A non-trigger shape started touching one of this object's shapes.
    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    // This object's shape started overlapping a trigger, or its trigger a shape.
    virtual void OnTriggerEnter2D(Collider2D* other) {}
};

}  // namespace engine
