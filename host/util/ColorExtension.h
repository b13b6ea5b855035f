#pragma once
#include <bit>
#include <cstdint>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"

namespace Extensions {

// Packings between colours and float bit patterns for the custom shaders.
class ColorExtension {
public:
    // Colour (high byte / 255, low byte / 255, 1, 1) of half(f), platform conversion.
    static engine::Color EncodeFloatToRG(float f);
    // Colour (hi(h0) / 255, lo(h0) / 255, hi(h1) / 255, lo(h1) / 255), h = half, platform conversion.
    static engine::Color EncodeFloat2ToRGBA(float f0, float f1);
    // The bits r << 24 | g << 16 | b << 8 | a read as a float (any pattern, NaN included).
    static float EncodeColor32ToFloat(engine::Color32 c) {
        return std::bit_cast<float>(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | uint32_t(c.a));
    }
    // Inverse of EncodeColor32ToFloat: r = bits 24..31, g = 16..23, b = 8..15, a = 0..7.
    static engine::Color32 DecodeFloatToColor32(float f) {
        const uint32_t u = std::bit_cast<uint32_t>(f);
        return {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
    }
};

}  // namespace Extensions
