#pragma once
#include <cstdint>

namespace engine {

// Byte RGBA colour, the format of vertex colours.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

    friend constexpr bool operator==(Color32 x, Color32 y) = default;
};

}  // namespace engine
