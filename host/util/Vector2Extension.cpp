/*
 * Packs two values as digits in base precision: at 256, (0.5, 1) gives 127 * 256 + 255 = 32767.
 */
#include "host/util/Vector2Extension.h"

#include <cmath>

namespace Extensions {

float Vector2Extension::Pack(engine::Vector2 v, int precision) {
    const float p = static_cast<float>(precision);
    return std::floor(v.y * (p - 1.0f)) + std::floor(v.x * (p - 1.0f)) * p;
}

}  // namespace Extensions
