#pragma once
#include "platform/math/Vector3.h"

namespace Extensions {

class MathfExt {
public:
    // Component-wise maximum: a's component when strictly greater, else b's.
    static engine::Vector3 MaxF3(engine::Vector3 a, engine::Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // Each component raised to f.
    static engine::Vector3 Pow(engine::Vector3 v, float f);
};

}  // namespace Extensions
