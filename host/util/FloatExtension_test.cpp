/*
 * Checks the float packings by exact bit pattern where they carry raw halves, and by tolerance or
 * formula where they spread a fraction or bend a curve. One test looks at the build itself,
 * because packed values are often subnormal floats and a flushing float mode would destroy them.
 * The decoders of Vector2Extension and Vector4Extension serve as the other half of the round
 * trips.
 */
#include "host/util/FloatExtension.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "host/util/FloatUint.h"
#include "host/util/Vector2Extension.h"
#include "host/util/Vector4Extension.h"

namespace Extensions {
namespace {

// Comparing patterns tells -0 from 0, which == treats as equal, and lets NaN patterns be compared
// at all.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(FloatExtension, HalfPairPatterns) {
    struct Case {
        float f0, f1;
        uint32_t bits;
    };
    // The first value fills the high half: 1.0 is 0x3C00 and 0.5 is 0x3800, giving 0x3C003800.
    // 65504 is the largest finite half. 1 + 1/2048 lies midway between 0x3C00 and 0x3C01 and goes
    // to the even 0x3C00, while 1 + 3/2048 lies between 0x3C01 and 0x3C02 and goes up to 0x3C02.
    const Case cases[] = {
        {1.0f, 0.5f, 0x3C003800u},
        {0.0f, 0.0f, 0x00000000u},
        {0.0f, 1.0f, 0x00003C00u},            // a subnormal float pattern
        {-0.0f, -0.0f, 0x80008000u},
        {-2.0f, 65504.0f, 0xC0007BFFu},
        {1e6f, -1e6f, 0x7C00FC00u},           // overflow to the infinities
        {1.0f + 1.0f / 2048, 0.1f, 0x3C002E66u},  // tie to even; 0.1 rounds down
        {1.0f + 3.0f / 2048, 0.0f, 0x3C020000u},  // tie to even, upwards
        {5.96046448e-8f, 1.0f / 3, 0x00013555u},  // 2^-24, smallest subnormal half
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(FloatExtension::EncodeFloat2ToFloat(c.f0, c.f1)), c.bits) << c.f0 << " " << c.f1;
        EXPECT_EQ(static_cast<uint32_t>(FloatExtension::EncodeFloat2ToInt(c.f0, c.f1)), c.bits);
    }
    const engine::Vector2 back = FloatExtension::DecodeIntToFloat2(static_cast<int32_t>(0xC0007BFFu));
    EXPECT_EQ(Bits(back.x), Bits(-2.0f));
    EXPECT_EQ(Bits(back.y), Bits(65504.0f));
    // The high half 0x8000 is negative zero, so the sign must survive although the value equals 0.
    EXPECT_EQ(Bits(FloatExtension::DecodeIntToFloat2(static_cast<int32_t>(0x80000001u)).x), 0x80000000u);
    EXPECT_EQ(Bits(FloatExtension::DecodeIntToFloat2(1).y), 0x33800000u);  // subnormal half 2^-24
}

// A packed value whose high half is 0 is a subnormal float. Copied into vertex data
// it must keep its bits; a build that flushes subnormals (fast-math, FTZ/DAZ) loses them.
TEST(FloatExtension, SubnormalPatternsSurviveTheBuild) {
#if defined(__x86_64__)
    // Flush modes are set per thread at run time, so the control register is read directly; the
    // fast-math macro alone would miss a mode switched on by other code.
    const unsigned csr = _mm_getcsr();
    EXPECT_EQ(csr & 0x8000u, 0u) << "flush-to-zero is on";
    EXPECT_EQ(csr & 0x0040u, 0u) << "denormals-are-zero is on";
#endif
#if defined(__FAST_MATH__)
    ADD_FAILURE() << "built with fast-math";
#endif
    // Volatile operands force the multiplications to happen at run time; folded by the compiler,
    // they would not show the processor's mode.
    volatile float packed = FloatExtension::EncodeFloat2ToFloat(0.0f, 1.0f);
    volatile float one = 1.0f;
    EXPECT_EQ(Bits(packed * one), 0x00003C00u);  // an operand subnormal: DAZ would zero it
    // FLT_MIN is 2^-126, the smallest normal float, so half of it can exist only as a subnormal.
    volatile float tiny = FLT_MIN;
    EXPECT_EQ(Bits(tiny * 0.5f), 0x00400000u);   // a subnormal result: FTZ would zero it
    // Through a vertex-like record by plain copy, as mesh code moves it.
    struct Vertex {
        float uv0[4];
    } v{}, w{};
    v.uv0[0] = packed;
    w = v;
    uint32_t raw;
    // Reading the bytes with memcpy avoids any float operation that could alter the pattern being
    // checked.
    std::memcpy(&raw, &w.uv0[0], 4);
    EXPECT_EQ(raw, 0x00003C00u);
}

TEST(FloatUint, ReinterpretsWithoutConverting) {
    // Arithmetic on this value would typically set the quiet bit and give 0x7FC00001, so getting
    // the same bits back shows that nothing was computed.
    const FloatUint nan(0x7F800001u);  // a signalling NaN pattern
    const float f = nan;
    EXPECT_EQ(static_cast<uint32_t>(FloatUint(f)), 0x7F800001u);
    EXPECT_EQ(FloatUint(-0.0f)._uint, 0x80000000u);
    EXPECT_EQ(Bits(FloatUint(0x3F800000u)), Bits(1.0f));
}

TEST(FloatExtension, HalfConversionPackings) {
    EXPECT_EQ(FloatExtension::EncodeFloat2ToColor32(1.0f, -2.0f), engine::Color32(0x3C, 0x00, 0xC0, 0x00));
    EXPECT_EQ(FloatExtension::EncodeFloatToByte2(-0.0f), (std::array<uint8_t, 2>{0x80, 0x00}));
    // 65536 is beyond the half range and becomes infinity, 0x7C00.
    EXPECT_EQ(FloatExtension::EncodeFloatToByte2(65536.0f), (std::array<uint8_t, 2>{0x7C, 0x00}));
    // The third byte of one is extra and must be ignored, since the decoder reads just the first
    // two.
    const uint8_t neg0[] = {0x80, 0x00}, pos0[] = {0x00, 0x00}, one[] = {0x3C, 0x00, 0x99};
    EXPECT_EQ(Bits(FloatExtension::DecodeByte2ToFloat(neg0)), 0x80000000u);
    EXPECT_EQ(Bits(FloatExtension::DecodeByte2ToFloat(pos0)), 0x00000000u);
    EXPECT_EQ(FloatExtension::DecodeByte2ToFloat(one), 1.0f);
    // The same array cut to one byte must throw, not read past the span.
    EXPECT_THROW(FloatExtension::DecodeByte2ToFloat(std::span<const uint8_t>(one, 1)), std::out_of_range);
    // Only the high half is set, so x must be -0 and y must be +0; swapped halves would show here.
    const engine::Vector2 z = FloatExtension::DecodeFloatToFloat2(std::bit_cast<float>(0x80000000u));
    EXPECT_EQ(Bits(z.x), 0x80000000u);
    EXPECT_EQ(Bits(z.y), 0x00000000u);
    const engine::Vector2 c = FloatExtension::DecodeColor32ToFloat2({0x3C, 0x00, 0xC0, 0x00});
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, -2.0f);
    // No subnormal halves in this conversion: 0x0001 reads as 2^-15 * (1 + 1/1024).
    EXPECT_EQ(FloatExtension::DecodeFloatToFloat2(std::bit_cast<float>(0x00010000u)).x, 0x1.004p-15f);
}

TEST(FloatExtension, ChannelSpreads) {
    EXPECT_EQ(FloatExtension::EncodeFloatRGBA(0.0f), engine::Vector4(0, 0, 0, 0));
    // A whole number has no fraction, so 1.0 encodes exactly like 0.0 and cannot be told apart
    // after decoding. Callers must keep input below 1.
    EXPECT_EQ(FloatExtension::EncodeFloatRGBA(1.0f), engine::Vector4(0, 0, 0, 0));
    for (float f : {0.1f, 0.25f, 0.5f, 0.7371f, 0.999f}) {
        const engine::Vector4 v = FloatExtension::EncodeFloatRGBA(f);
        EXPECT_NEAR(Vector4Extension::DecodeFloatRGBA(v), f, 1e-6f) << f;
        const engine::Vector2 rg = FloatExtension::EncodeFloatRG(f);
        EXPECT_NEAR(Vector2Extension::DecodeFloatRG(rg), f, 1e-6f) << f;
        // The second channel is a plain fraction, so it has to stay inside the range a colour
        // channel can hold.
        EXPECT_GE(rg.y, 0.0f);
        EXPECT_LT(rg.y, 1.0f);
    }
    EXPECT_EQ(FloatExtension::EncodeFloatRG(0.5f), engine::Vector2(0.5f - 0.5f * 0.003921569f, 0.5f));
}

TEST(FloatExtension, UnpackInvertsPack) {
    // 4096 is the tightest case: the largest packed value is 4095 * 4096 + 4095 = 2^24 - 1, which
    // a float still holds exactly.
    for (int p : {64, 256, 4096}) {
        for (float x : {0.0f, 0.3f, 0.5f, 0.999f}) {
            for (float y : {0.0f, 0.01f, 0.75f, 0.9999f}) {
                const float packed = Vector2Extension::Pack({x, y}, p);
                const engine::Vector2 u = FloatExtension::Unpack(packed, p);
                // Packing rounds down to one of p - 1 steps, so the expected value is that step,
                // not the original input. For p = 64, 0.3 becomes 18/63.
                const float q = static_cast<float>(p - 1);
                EXPECT_EQ(u.x, std::floor(x * q) / q) << p << " " << x << " " << y;
                EXPECT_EQ(u.y, std::floor(y * q) / q) << p << " " << x << " " << y;
            }
        }
    }
}

TEST(FloatExtension, GammaCurves) {
    // 0.04 sits just under the 0.04045 threshold and tests the linear piece; 0.5 and 2.0 take the
    // two power pieces.
    EXPECT_FLOAT_EQ(FloatExtension::GammaToLinearSpaceExact(0.04f), 0.04f / 12.92f);
    EXPECT_NEAR(FloatExtension::GammaToLinearSpaceExact(0.5f), 0.21404114f, 1e-6f);
    EXPECT_FLOAT_EQ(FloatExtension::GammaToLinearSpaceExact(2.0f), std::pow(2.0f, 2.2f));
    EXPECT_EQ(FloatExtension::LinearToGammaSpaceExact(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FloatExtension::LinearToGammaSpaceExact(0.003f), 0.003f * 12.92f);
    // Feeds the linear value of 0.5 back in, so the two curves are also checked as inverses.
    EXPECT_NEAR(FloatExtension::LinearToGammaSpaceExact(0.21404114f), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace Extensions
