/*
 * Packs and unpacks 32-bit values by shifting, so the results do not depend on the machine's byte
 * order. Both readers take their bytes from FourAt, which does the bounds check, and both NoGC
 * forms write to one static array.
 */
#include "host/util/TypeConverter.h"

#include <stdexcept>

namespace Extensions {

TypeConverter::Bytes4 TypeConverter::s_intToBytes{};

static std::span<const uint8_t, 4> FourAt(std::span<const uint8_t> src, int offset) {
    // The size is tested before the subtraction, which would wrap around for fewer than four
    // bytes. With six bytes, offset 2 is the last one accepted.
    if (offset < 0 || src.size() < 4 || static_cast<size_t>(offset) > src.size() - 4)
        throw std::out_of_range("TypeConverter: offset outside the source array");
    return src.subspan(static_cast<size_t>(offset)).first<4>();
}

int32_t TypeConverter::bytesToInt(std::span<const uint8_t> src, int offset) {
    const auto b = FourAt(src, offset);
    // Widened to unsigned first, because a byte of 0x80 or more shifted by 24 does not fit a
    // signed int.
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

int32_t TypeConverter::bytesToInt2(std::span<const uint8_t> src, int offset) {
    const auto b = FourAt(src, offset);
    return static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}

TypeConverter::Bytes4 TypeConverter::intToBytes(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

TypeConverter::Bytes4 TypeConverter::intToBytes2(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

const TypeConverter::Bytes4& TypeConverter::intToBytesNoGC(int32_t value) {
    s_intToBytes = intToBytes(value);
    return s_intToBytes;
}

const TypeConverter::Bytes4& TypeConverter::color32ToBytesNoGC(engine::Color32 c) {
    // Read as a little-endian value, this puts r in the top byte and a in the lowest.
    s_intToBytes = {c.a, c.b, c.g, c.r};
    return s_intToBytes;
}

}  // namespace Extensions
