#pragma once
#include "platform/math/Vector2.h"

namespace Extensions {

class Vector2Extension {
public:
    // Inverse of FloatExtension::EncodeFloatRG: v.x + v.y / 255.
    static float DecodeFloatRG(engine::Vector2 v) { return v.x + v.y * 0.003921569f; }
    // Two 0..1 values as one whole-numbered float: floor(v.y(p-1)) + floor(v.x(p-1)) * p.
    static float Pack(engine::Vector2 v, int precision);
};

}  // namespace Extensions
