#include "platform/math/Color.h"

#include <cmath>

namespace engine {

uint8_t Color::ToByte(float v) {
    // Range check before the conversion: NaN and values below 0 give 0, 1 and above give 255.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::nearbyint(v * 255.0f));
}

}  // namespace engine
