#pragma once
#include <bit>
#include <cstdint>

namespace Extensions {

// The same 32 bits seen as an unsigned integer or as a float. Every conversion is
// a reinterpretation of the bits; nothing is converted numerically.
struct FloatUint {
    uint32_t _uint = 0;  // the bits

    constexpr FloatUint() = default;
    constexpr FloatUint(float f) : _uint(std::bit_cast<uint32_t>(f)) {}
    constexpr FloatUint(uint32_t u) : _uint(u) {}

    constexpr float _float() const { return std::bit_cast<float>(_uint); }
    constexpr operator float() const { return _float(); }
    constexpr operator uint32_t() const { return _uint; }
};

}  // namespace Extensions
