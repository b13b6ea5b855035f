/*
 * Checks both byte orders at offsets inside a larger array, the bounds errors, and the sharing of
 * the scratch array between the NoGC forms.
 */
#include "host/util/TypeConverter.h"

#include <gtest/gtest.h>

namespace Extensions {
namespace {

TEST(TypeConverter, ByteOrders) {
    const uint8_t src[] = {0x00, 0x04, 0x03, 0x02, 0x81, 0x09};
    // Bytes 1 to 4 are 04 03 02 81; the last becomes the top byte, so the result is negative and
    // the sign bit is covered too.
    EXPECT_EQ(TypeConverter::bytesToInt(src, 1), static_cast<int32_t>(0x81020304u));
    EXPECT_EQ(TypeConverter::bytesToInt2(src, 1), 0x04030281);
    EXPECT_EQ(TypeConverter::bytesToInt(src, 2), static_cast<int32_t>(0x09810203u));
    EXPECT_THROW(TypeConverter::bytesToInt(src, 3), std::out_of_range);
    EXPECT_THROW(TypeConverter::bytesToInt2(src, -1), std::out_of_range);
    // Only three bytes are in the span, so even offset 0 must throw.
    EXPECT_THROW(TypeConverter::bytesToInt(std::span<const uint8_t>(src, 3), 0), std::out_of_range);
    EXPECT_EQ(TypeConverter::intToBytes(0x01020304), (TypeConverter::Bytes4{4, 3, 2, 1}));
    EXPECT_EQ(TypeConverter::intToBytes2(0x01020304), (TypeConverter::Bytes4{1, 2, 3, 4}));
    EXPECT_EQ(TypeConverter::intToBytes(-2), (TypeConverter::Bytes4{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(TypeConverter, NoGcFormsShareOneScratchArray) {
    // Held by reference on purpose: a copy would not show the later overwrite.
    const auto& a = TypeConverter::intToBytesNoGC(0x01020304);
    EXPECT_EQ(a, (TypeConverter::Bytes4{4, 3, 2, 1}));
    const auto& b = TypeConverter::color32ToBytesNoGC({10, 20, 30, 40});
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a, (TypeConverter::Bytes4{40, 30, 20, 10}));  // the next call overwrote it
}

}  // namespace
}  // namespace Extensions
