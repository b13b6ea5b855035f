#pragma once
#include "platform/core/Component.h"

namespace engine {

// Marks an object whose colliders look for contacts with every other collider.
// The body is moved by its own scripts (the stand-in integrates nothing).
class Rigidbody2D final : public Component {
public:
    bool m_Simulated = true;  // false: its colliders look for nothing
};

}  // namespace engine
