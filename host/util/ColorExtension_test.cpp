/*
 * Checks the colour packings by exact bits and bytes, not by approximate float values. One test
 * sends byte colours through a float and back, another turns half floats into channels and
 * recovers the bytes through Color32, and the last covers the channel-wise comparison that the
 * first relies on.
 */
#include "host/util/ColorExtension.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "host/util/Color32Extension.h"
#include "host/util/TypeConverter.h"

namespace Extensions {
namespace {

using engine::Color;
using engine::Color32;

TEST(ColorExtension, ByteColourAsFloatPattern) {
    // Besides ordinary bytes, the patterns include negative infinity (FF800000), two NaNs
    // (FFC01234 and 7F800001), negative zero (80000000) and the smallest denormal (00000001).
    const Color32 cases[] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {0xFF, 0x80, 0, 0}, {0xFF, 0xC0, 0x12, 0x34}, {0x7F, 0x80, 0, 1},
                             {0x80, 0, 0, 0}, {0, 0, 0, 1}};
    for (const Color32& c : cases) {
        const float f = ColorExtension::EncodeColor32ToFloat(c);
        const uint32_t want = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
        // Bits are compared because a NaN never equals itself and negative zero equals zero as a
        // float.
        EXPECT_EQ(std::bit_cast<uint32_t>(f), want);
        EXPECT_TRUE(Color32Extension::Equal(ColorExtension::DecodeFloatToColor32(f), c));
        // The scratch-array route gives the same bytes, a first.
        const auto& bytes = TypeConverter::color32ToBytesNoGC(c);
        EXPECT_EQ(std::bit_cast<uint32_t>(bytes), want);  // little-endian read of a, b, g, r
    }
    // A literal pins the byte order independently of the shift expression used in the loop.
    EXPECT_EQ(std::bit_cast<uint32_t>(ColorExtension::EncodeColor32ToFloat({1, 2, 3, 4})), 0x01020304u);
    EXPECT_TRUE(std::isnan(ColorExtension::EncodeColor32ToFloat({0xFF, 0xC0, 0x12, 0x34})));
    EXPECT_TRUE(std::isinf(ColorExtension::EncodeColor32ToFloat({0xFF, 0x80, 0, 0})));
}

TEST(ColorExtension, HalfBytesAsColourChannels) {
    EXPECT_EQ(ColorExtension::EncodeFloatToRG(1.0f), Color(60 / 255.0f, 0.0f, 1.0f, 1.0f));
    // -2 is the half 0xC000, so its sign and exponent land in blue and alpha stays 0.
    EXPECT_EQ(ColorExtension::EncodeFloat2ToRGBA(1.0f, -2.0f), Color(0x3C / 255.0f, 0.0f, 0xC0 / 255.0f, 0.0f));
    // 1/3 rounds to 0x3555 (platform conversion), 0.1 to 0x2E66.
    const Color c = ColorExtension::EncodeFloat2ToRGBA(1.0f / 3, 0.1f);
    const Color32 bytes = c;  // the vertex colour conversion gives the bytes back
    EXPECT_EQ(bytes, Color32(0x35, 0x55, 0x2E, 0x66));
    // 65504 is the largest finite half, 0x7BFF; the constant blue and alpha of 1 come back as
    // 0xFF.
    const Color32 rg = ColorExtension::EncodeFloatToRG(65504.0f);
    EXPECT_EQ(rg, Color32(0x7B, 0xFF, 0xFF, 0xFF));
}

TEST(Color32Extension, EqualComparesAllChannels) {
    EXPECT_TRUE(Color32Extension::Equal({1, 2, 3, 4}, {1, 2, 3, 4}));
    EXPECT_FALSE(Color32Extension::Equal({1, 2, 3, 4}, {1, 2, 3, 5}));
    EXPECT_FALSE(Color32Extension::Equal({1, 2, 3, 4}, {0, 2, 3, 4}));
}

}  // namespace
}  // namespace Extensions
