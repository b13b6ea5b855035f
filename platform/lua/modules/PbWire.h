/*
 * Reads varints and fixed-width values, writes varints and maps signed integers to and from zigzag
 * form on raw pointers; only ReadVarint checks a bound, so elsewhere the caller must make sure of
 * the room.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Protobuf wire primitives shared by the pb encoder and decoder.
namespace lua::modules::pb::wire {

// Reads a varint; false when the input ends first or it runs past ten bytes.
inline bool ReadVarint(const uint8_t*& p, const uint8_t* end, uint64_t& out) {
    if (p < end && *p < 0x80) {
        out = *p++;
        return true;
    }
    uint64_t v = 0;
    // Ten groups of seven bits cover 64 bits. The bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
    for (int shift = 0; shift < 70 && p < end; shift += 7) {
        uint8_t b = *p++;
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (b < 0x80) {
            out = v;
            return true;
        }
    }
    return false;
}

inline uint32_t Fixed32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t Fixed64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline char* WriteVarint(char* p, uint64_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<char>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<char>(v);
    return p;
}

inline int VarintSize(uint64_t v) {
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// ~(v & 1) + 1 is zero for even v and all ones for odd v, so 3 becomes 1 ^ 0xFFFFFFFF = -2.
inline int32_t ZigZagDecode32(uint32_t v) { return static_cast<int32_t>((v >> 1) ^ (~(v & 1) + 1)); }
inline int64_t ZigZagDecode64(uint64_t v) { return static_cast<int64_t>((v >> 1) ^ (~(v & 1) + 1)); }
inline uint32_t ZigZagEncode32(int32_t v) {
    return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}
inline uint64_t ZigZagEncode64(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}

} // namespace lua::modules::pb::wire
