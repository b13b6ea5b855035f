/*
 * Packs floats into half pairs, bytes and colour channels, unpacks them again, and converts
 * between sRGB and linear values. Two half conversions are in use: DecodeIntToFloat2 takes the
 * platform's, the other half decoders take Half's, so a value should be read back with the
 * conversion that wrote it.
 */
#include "host/util/FloatExtension.h"

#include <cmath>
#include <stdexcept>

#include "host/util/Half.h"

namespace Extensions {

using engine::Vector2;
using engine::Vector4;

// 1/255 as the single-precision constant the shaders use.
static constexpr float kInv255 = 0.003921569f;

// Subtracting the floor keeps the result non-negative for negative input too: -0.25 gives 0.75.
static float Frac(float x) { return x - std::floor(x); }

Vector2 FloatExtension::DecodeIntToFloat2(int32_t i) {
    const uint32_t u = static_cast<uint32_t>(i);
    return {engine::float16::ToFloat(uint16_t(u >> 16)), engine::float16::ToFloat(uint16_t(u))};
}

// Differs from DecodeIntToFloat2 for small patterns: half 0x0001 reads as about 2^-15 here but as
// 2^-24 there.
Vector2 FloatExtension::DecodeFloatToFloat2(float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    return {Half::ToSingle(uint16_t(u >> 16)), Half::ToSingle(uint16_t(u))};
}

std::array<uint8_t, 2> FloatExtension::EncodeFloatToByte2(float f) {
    const uint16_t h = Half::ToHalfBits(f);
    return {uint8_t(h >> 8), uint8_t(h)};
}

float FloatExtension::DecodeByte2ToFloat(std::span<const uint8_t> bytes) {
    if (bytes.size() < 2) throw std::out_of_range("DecodeByte2ToFloat: fewer than two bytes");
    return Half::ToSingle(uint16_t(uint32_t(bytes[0]) << 8 | bytes[1]));
}

engine::Color32 FloatExtension::EncodeFloat2ToColor32(float f0, float f1) {
    const uint16_t h0 = Half::ToHalfBits(f0);
    const uint16_t h1 = Half::ToHalfBits(f1);
    return {uint8_t(h0 >> 8), uint8_t(h0), uint8_t(h1 >> 8), uint8_t(h1)};
}

Vector2 FloatExtension::DecodeColor32ToFloat2(engine::Color32 c) {
    return {Half::ToSingle(uint16_t(uint32_t(c.r) << 8 | c.g)), Half::ToSingle(uint16_t(uint32_t(c.b) << 8 | c.a))};
}

// The first channel gives up the part the second one carries, so x + y / 255 restores the
// fraction. For 0.5, b is frac(127.5) = 0.5 and x is about 0.49804.
Vector2 FloatExtension::EncodeFloatRG(float f) {
    const float a = Frac(f);
    const float b = Frac(255.0f * f);
    return {a - b * kInv255, b};
}

Vector4 FloatExtension::EncodeFloatRGBA(float f) {
    const float a = Frac(f);
    const float b = Frac(255.0f * f);
    const float c = Frac(65025.0f * f);
    const float d = Frac(16581375.0f * f);
    return {a - b * kInv255, b - c * kInv255, c - d * kInv255, d};
}

// Precision must be above 1, as p - 1 is the divisor. With p = 256, 19647 splits into 76 and 191,
// giving 76/255 and 191/255.
Vector2 FloatExtension::Unpack(float input, int precision) {
    const float p = static_cast<float>(precision);
    return {std::floor(input / p) / (p - 1.0f), std::fmod(input, p) / (p - 1.0f)};
}

// Negative input stays on the linear branch. Both power branches meet at 1.
float FloatExtension::GammaToLinearSpaceExact(float value) {
    if (value <= 0.04045f) return value / 12.92f;
    if (value < 1.0f) return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}

float FloatExtension::LinearToGammaSpaceExact(float value) {
    if (value <= 0.0f) return 0.0f;
    if (value <= 0.0031308f) return value * 12.92f;
    if (value < 1.0f) return 1.055f * std::pow(value, 0.41666669f) - 0.055f;
    return std::pow(value, 0.45454544f);
}

}  // namespace Extensions
