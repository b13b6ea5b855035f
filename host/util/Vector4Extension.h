#pragma once
#include "platform/math/Vector4.h"

namespace Extensions {

class Vector4Extension {
public:
    // True when every component pair is Mathf::Approximately equal.
    static bool Approximately(engine::Vector4 a, engine::Vector4 b);
    // Each component limited to [min, max].
    static engine::Vector4 Clamp(engine::Vector4 v, float min, float max);
    // Inverse of FloatExtension::EncodeFloatRGBA: weights 1, 1/255, 1/65025, 1/16581375.
    static float DecodeFloatRGBA(engine::Vector4 v) {
        return v.w * 6.030863e-8f + (v.z * 1.53787e-5f + (v.x + v.y * 0.003921569f));
    }
    // Sum of the components, each times f (in the order y, x, z, w).
    static float dot1(engine::Vector4 v, float f) { return v.w * f + (v.z * f + (v.x * f + v.y * f)); }
};

}  // namespace Extensions
