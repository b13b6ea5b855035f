/*
 * Splits 16-bit half floats into high and low bytes and stores each byte as a colour channel in 0
 * to 1, so an 8-bit target can carry them.
 */
#include "host/util/ColorExtension.h"

#include "platform/math/Float16.h"

namespace Extensions {

engine::Color ColorExtension::EncodeFloatToRG(float f) {
    const uint16_t h = engine::float16::FromFloat(f);
    // For f = 1 the half is 0x3C00, giving red 60/255 and green 0.
    return {float(h >> 8) / 255.0f, float(h & 0xFFu) / 255.0f, 1.0f, 1.0f};
}

engine::Color ColorExtension::EncodeFloat2ToRGBA(float f0, float f1) {
    const uint16_t h0 = engine::float16::FromFloat(f0);
    const uint16_t h1 = engine::float16::FromFloat(f1);
    return {float(h0 >> 8) / 255.0f, float(h0 & 0xFFu) / 255.0f, float(h1 >> 8) / 255.0f, float(h1 & 0xFFu) / 255.0f};
}

}  // namespace Extensions
