#pragma once
#include <any>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace Extensions {

// A 16-bit float value with this library's own truncating conversion (no rounding,
// no infinity, NaN or subnormal handling; see ToHalfBits). Not the platform's
// binary16 conversion, which the vertex packings use.
struct Half {
    uint16_t Value = 0;  // binary16 bit pattern

    constexpr Half() = default;
    explicit Half(float f) : Value(ToHalfBits(f)) {}
    operator float() const { return ToSingle(Value); }

    // The value with raw bits h.
    static constexpr Half FromBits(uint16_t h) {
        Half r;
        r.Value = h;
        return r;
    }

    // Float to 16 bits: sign, exponent ((E & 31) + 16) & 31 of the float's biased
    // exponent E, and the top 10 mantissa bits dropped-not-rounded. +0 and -0 map to
    // 0x0000 and 0x8000. Exact for [2^-14, 2^16); other magnitudes wrap modulo 32.
    static constexpr uint16_t ToHalfBits(float f) {
        const uint32_t x = std::bit_cast<uint32_t>(f);
        if (x == 0u) return 0x0000;
        if (x == 0x80000000u) return 0x8000;
        const uint32_t sign = (x >> 16) & 0x8000u;
        const uint32_t e = ((((x >> 23) & 0xFFu) & 31u) + 16u) & 31u;
        return static_cast<uint16_t>(sign | (e << 10) | ((x >> 13) & 0x3FFu));
    }
    // 16 bits to float: the fields moved into place plus 112 on the exponent, so every
    // pattern but 0x0000 / 0x8000 reads as a finite normal float (no subnormal, inf, NaN).
    static constexpr float ToSingle(uint16_t h) {
        if (h == 0x0000) return 0.0f;
        if (h == 0x8000) return -0.0f;
        const uint32_t bits = ((uint32_t(h) & 0x8000u) << 16) | (((uint32_t(h) >> 10) & 0x1Fu) << 23) |
                              ((uint32_t(h) & 0x3FFu) << 13);
        return std::bit_cast<float>(bits + 0x38000000u);
    }

    // Arithmetic: both operands as floats, the result converted back.
    friend Half operator+(Half a, Half b) { return Half(float(a) + float(b)); }
    friend Half operator-(Half a, Half b) { return Half(float(a) - float(b)); }
    friend Half operator*(Half a, Half b) { return Half(float(a) * float(b)); }
    friend Half operator/(Half a, Half b) { return Half(float(a) / float(b)); }
    // Order: compared as floats.
    friend bool operator<(Half a, Half b) { return float(a) < float(b); }
    friend bool operator>(Half a, Half b) { return float(a) > float(b); }
    friend bool operator<=(Half a, Half b) { return float(a) <= float(b); }
    friend bool operator>=(Half a, Half b) { return float(a) >= float(b); }
    // Equality: on the raw 16 bits (so +0 and -0 differ).
    friend constexpr bool operator==(Half a, Half b) { return a.Value == b.Value; }
    constexpr bool Equals(Half other) const { return Value == other.Value; }

    // 0 when the bits are equal, else 1 when this is greater as a float, else -1.
    int CompareTo(Half other) const;
    // The same for a boxed Half. Throws std::invalid_argument for an empty (null)
    // value and std::bad_any_cast for a value of any other type.
    int CompareTo(const std::any& obj) const;

    // The float value as shortest round-trip text.
    std::string ToString() const;
    // The same text; the format and provider do not change it.
    std::string ToString(std::string_view format, const void* formatProvider) const;
};

}  // namespace Extensions
