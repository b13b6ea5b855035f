#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/math/Color32.h"

namespace Extensions {

// Byte order conversions. The NoGC forms return one shared 4-byte scratch array
// that the next NoGC call overwrites: read it before any other packing call.
// Main thread only.
class TypeConverter {
public:
    using Bytes4 = std::array<uint8_t, 4>;

    // src[offset..offset+3] as a little-endian 32-bit value; throws std::out_of_range
    // when the four bytes are not all inside src.
    static int32_t bytesToInt(std::span<const uint8_t> src, int offset);
    // The same, big-endian.
    static int32_t bytesToInt2(std::span<const uint8_t> src, int offset);
    // value as 4 bytes, little-endian.
    static Bytes4 intToBytes(int32_t value);
    // value as 4 bytes, big-endian.
    static Bytes4 intToBytes2(int32_t value);
    // The shared scratch array, filled with value little-endian.
    static const Bytes4& intToBytesNoGC(int32_t value);
    // The shared scratch array, filled with a, b, g, r in this order.
    static const Bytes4& color32ToBytesNoGC(engine::Color32 c);

private:
    static Bytes4 s_intToBytes;  // the shared scratch array
};

}  // namespace Extensions
