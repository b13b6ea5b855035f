#include "host/util/Half.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace Extensions {
namespace {

TEST(Half, ConversionTable) {
    struct Case {
        uint32_t in;   // float bits
        uint16_t h;    // Half bits
        uint32_t out;  // float bits read back
    };
    const Case cases[] = {
        {0x3F800000u, 0x3C00, 0x3F800000u},  // 1.0
        {0x3F000000u, 0x3800, 0x3F000000u},  // 0.5
        {0xC0000000u, 0xC000, 0xC0000000u},  // -2.0
        {0x477FE000u, 0x7BFF, 0x477FE000u},  // 65504
        {0x47800000u, 0x7C00, 0x47800000u},  // 65536: exponent field 31, read back finite
        {0x3EAAAAABu, 0x3555, 0x3EAAA000u},  // 1/3 truncated: 0.33325195
        {0x3F801FFFu, 0x3C00, 0x3F800000u},  // mantissa dropped, never rounded up
        {0x38000000u, 0x0000, 0x00000000u},  // 2^-15 wraps to 0x0000
        {0x48000000u, 0x0000, 0x00000000u},  // 2^17 wraps to 0x0000
        {0x48800000u, 0x0400, 0x38800000u},  // 2^18 wraps to the pattern of 2^-14
        {0x37800000u, 0x7C00, 0x47800000u},  // 2^-16 wraps round to the top
        {0x00000001u, 0x4000, 0x40000000u},  // a float subnormal: E = 0 gives field 16
        {0x80000000u, 0x8000, 0x80000000u},  // -0
        {0x00000000u, 0x0000, 0x00000000u},  // +0
        {0x7F800000u, 0x3C00, 0x3F800000u},  // +inf: E = 255 wraps to 15
        {0x7FC00000u, 0x3E00, 0x3FC00000u},  // NaN likewise
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Half::ToHalfBits(std::bit_cast<float>(c.in)), c.h) << std::hex << c.in;
        EXPECT_EQ(std::bit_cast<uint32_t>(Half::ToSingle(c.h)), c.out) << std::hex << c.h;
    }
    // Exponent field 0 reads as 2^-15 (1 + m/1024), field 31 as 2^16 (1 + m/1024).
    EXPECT_EQ(Half::ToSingle(0x0001), 0x1.004p-15f);
    EXPECT_EQ(Half::ToSingle(0x7FFF), 0x1.ffcp16f);
    EXPECT_EQ(Half::ToSingle(0x8001), -0x1.004p-15f);
    for (uint32_t h = 1; h <= 0xFFFF; ++h) {
        if (h == 0x8000) continue;
        const float f = Half::ToSingle(static_cast<uint16_t>(h));
        ASSERT_TRUE(std::isnormal(f)) << std::hex << h;
        ASSERT_EQ(Half::ToHalfBits(f), h) << std::hex << h;  // every pattern round-trips
    }
}

TEST(Half, ComparisonsAndArithmetic) {
    const Half pz = Half::FromBits(0x0000), nz = Half::FromBits(0x8000);
    EXPECT_FALSE(pz == nz);
    EXPECT_TRUE(pz != nz);
    EXPECT_FALSE(pz.Equals(nz));
    EXPECT_EQ(pz.CompareTo(nz), -1);
    EXPECT_EQ(nz.CompareTo(pz), -1);
    EXPECT_FALSE(pz < nz);
    EXPECT_TRUE(pz <= nz);
    const Half one(1.0f), two(2.0f);
    EXPECT_EQ(one.CompareTo(two), -1);
    EXPECT_EQ(two.CompareTo(one), 1);
    EXPECT_EQ(two.CompareTo(Half(2.0f)), 0);
    EXPECT_EQ((one + two).Value, 0x4200);
    EXPECT_EQ((one / Half(3.0f)).Value, 0x3555);
    EXPECT_EQ((two - one * two).Value, 0x0000);
    EXPECT_EQ(two.CompareTo(std::any(one)), 1);
    EXPECT_THROW(two.CompareTo(std::any()), std::invalid_argument);
    EXPECT_THROW(two.CompareTo(std::any(2.0f)), std::bad_any_cast);
    EXPECT_EQ(Half(1.0f / 3).ToString(), "0.33325195");
    EXPECT_EQ(nz.ToString("F2", nullptr), "-0");
}

}  // namespace
}  // namespace Extensions
