#pragma once
#include "platform/math/Vector3.h"

namespace Extensions {

class Vector3Extension {
public:
    // Component-wise product.
    static engine::Vector3 Mul(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // f subtracted from each component.
    static engine::Vector3 Minus(engine::Vector3 v, float f) { return {v.x - f, v.y - f, v.z - f}; }
    // f added to each component.
    static engine::Vector3 Add(engine::Vector3 v, float f) { return {v.x + f, v.y + f, v.z + f}; }
    // Polynomial sRGB-to-linear approximation per component.
    static engine::Vector3 GammaToLinearSpace(engine::Vector3 c);
    // Power-curve linear-to-sRGB approximation per component, never below 0.
    static engine::Vector3 LinearToGammaSpace(engine::Vector3 c);
    // True when every component pair is Mathf::Approximately equal.
    static bool Approximately(engine::Vector3 a, engine::Vector3 b);
};

}  // namespace Extensions
