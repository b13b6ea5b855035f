#pragma once
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace engine {
class Component;
}

namespace Corvina::curve {

// The bend a curved reel skeleton applies, as the curved UI pieces copy it.
struct BendFields {
    int offsetX = 0, offsetY = 0;
    float angle = 0, depth = 0;
    int angleFactor = 2;
};

// The bend of the curved skeleton graphic on trans's object; false when it has none.
bool ReadSkeletonBend(const engine::Transform& trans, BendFields& out);

// The position of reference in the space of self's parent (world space without a parent).
engine::Vector3 PositionInParentSpace(const engine::Component& self, const engine::Transform& reference);

}  // namespace Corvina::curve
