#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "platform/math/Color32.h"
#include "platform/math/Float16.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"

namespace Extensions {

// Packings of floats into vertex channels for the custom shaders. A packed float is
// a raw bit pattern (it may be a subnormal, infinity or NaN): copy it into vertex
// data, never compute with it. "Platform conversion" is round-to-nearest-even
// binary16 (engine::float16); "Half conversion" is Half::ToHalfBits / ToSingle.
class FloatExtension {
public:
    // (half(f0) << 16) | half(f1), platform conversion, read as a float; f0 high.
    static float EncodeFloat2ToFloat(float f0, float f1) {
        return std::bit_cast<float>(PackHalves(f0, f1));
    }
    // The same bit pattern as a signed 32-bit integer.
    static int32_t EncodeFloat2ToInt(float f0, float f1) { return static_cast<int32_t>(PackHalves(f0, f1)); }
    // x from the high 16 bits of i, y from the low 16 bits, platform conversion.
    static engine::Vector2 DecodeIntToFloat2(int32_t i);
    // x from the high 16 bits of f's pattern, y from the low, Half conversion.
    static engine::Vector2 DecodeFloatToFloat2(float f);
    // [high byte, low byte] of half(f), Half conversion.
    static std::array<uint8_t, 2> EncodeFloatToByte2(float f);
    // Half conversion of (bytes[0] << 8) | bytes[1]; throws std::out_of_range when
    // bytes holds fewer than two.
    static float DecodeByte2ToFloat(std::span<const uint8_t> bytes);
    // r, g = high, low byte of half(f0); b, a = of half(f1); Half conversion.
    static engine::Color32 EncodeFloat2ToColor32(float f0, float f1);
    // x from (r << 8) | g, y from (b << 8) | a, Half conversion.
    static engine::Vector2 DecodeColor32ToFloat2(engine::Color32 c);
    // frac(f) over two 8-bit steps: (frac(f) - frac(255f) / 255, frac(255f)).
    static engine::Vector2 EncodeFloatRG(float f);
    // frac(f) over four 8-bit steps (weights 1, 1/255, 1/65025, 1/16581375).
    static engine::Vector4 EncodeFloatRGBA(float f);
    // Inverse of Vector2Extension::Pack: x = floor(input / p) / (p - 1),
    // y = fmod(input, p) / (p - 1), p = precision.
    static engine::Vector2 Unpack(float input, int precision);
    // sRGB to linear: exact piecewise curve, powers of 2.4 (below 1) and 2.2 (from 1).
    static float GammaToLinearSpaceExact(float value);
    // Linear to sRGB: exact piecewise curve, 0 for value <= 0.
    static float LinearToGammaSpaceExact(float value);

    // The bit pattern behind EncodeFloat2ToFloat.
    static uint32_t PackHalves(float f0, float f1) { return engine::float16::PackPair(f0, f1); }
};

}  // namespace Extensions
