#pragma once
#include <bit>
#include <cstdint>
#if defined(__F16C__)
#include <immintrin.h>
#endif

namespace engine::float16 {

// True when the CPU converts floats to halves in hardware (x86 F16C, usable with
// the OS's AVX state); fixed at start-up. Reads false until it is initialised,
// which only selects the portable path: both paths give the same bits.
extern const bool kHardware;

// Float to IEEE binary16 bits, round to nearest, ties to even. Overflow gives
// infinity, tiny values give subnormals or signed zero, a NaN gives a quiet NaN
// that keeps the sign and the top mantissa bits (what x86 F16C produces).
// Integer arithmetic only, so the result does not depend on the FPU modes.
constexpr uint16_t FromFloatPortable(float f) {
    const uint32_t x = std::bit_cast<uint32_t>(f);
    const uint32_t sign = (x >> 16) & 0x8000u;
    const uint32_t ax = x & 0x7FFFFFFFu;
    if (ax - 0x38800000u < 0x477FF000u - 0x38800000u) {  // normal half: rebias, round on bit 13
        const uint32_t r = ax - 0x38000000u;
        return uint16_t(sign | ((r + 0x0FFFu + ((r >> 13) & 1u)) >> 13));
    }
    if (ax > 0x7F800000u) return uint16_t(sign | 0x7E00u | ((ax >> 13) & 0x3FFu));
    if (ax >= 0x477FF000u) return uint16_t(sign | 0x7C00u);  // 65520 and up round to infinity
    if (ax <= 0x33000000u) return uint16_t(sign);  // up to 2^-25 (a tie) rounds to zero
    const uint32_t shift = 126u - (ax >> 23);      // 14..24: subnormal half, unit 2^-24
    const uint32_t m = (ax & 0x7FFFFFu) | 0x800000u;
    uint32_t h = m >> shift;
    const uint32_t rest = m & ((1u << shift) - 1u);
    const uint32_t halfway = 1u << (shift - 1u);
    if (rest > halfway || (rest == halfway && (h & 1u))) ++h;
    return uint16_t(sign | h);
}

// Same result as FromFloatPortable, through the F16C instruction where the CPU has it.
inline uint16_t FromFloat(float f) {
#if defined(__F16C__)
    return uint16_t(_cvtss_sh(f, 0));
#elif defined(__x86_64__) && defined(__GNUC__)
    if (kHardware) {
        // Inline so the per-vertex packings stay call-free; imm 0 = round to nearest even.
        uint32_t out;
        float v = f;
        __asm__("vcvtps2ph $0, %1, %1\n\tvmovd %1, %0" : "=r"(out), "+x"(v));
        return uint16_t(out);
    }
    return FromFloatPortable(f);
#else
    return FromFloatPortable(f);
#endif
}

// (FromFloat(hi) << 16) | FromFloat(lo): two conversions in one instruction where
// the CPU has F16C (the vertex packings put two halves in one 32-bit channel).
inline uint32_t PackPair(float hi, float lo) {
#if defined(__F16C__)
    return uint32_t(_mm_cvtsi128_si32(_mm_cvtps_ph(_mm_setr_ps(lo, hi, 0.0f, 0.0f), 0)));
#elif defined(__x86_64__) && defined(__GNUC__)
    if (kHardware) {
        uint32_t out;
        float t = lo;
        // t = (lo, hi, ...), converted lane-wise; the low 32 bits hold both halves.
        __asm__("vunpcklps %2, %1, %1\n\tvcvtps2ph $0, %1, %1\n\tvmovd %1, %0" : "=r"(out), "+x"(t) : "x"(hi));
        return out;
    }
    return uint32_t(FromFloatPortable(hi)) << 16 | FromFloatPortable(lo);
#else
    return uint32_t(FromFloatPortable(hi)) << 16 | FromFloatPortable(lo);
#endif
}

// Binary16 bits to float, exact. Subnormal halves become normal floats; infinity
// stays infinity; a NaN keeps sign and payload and comes back quiet.
constexpr float ToFloat(uint16_t h) {
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    uint32_t e = (h >> 10) & 0x1Fu;
    uint32_t m = h & 0x3FFu;
    if (e == 0x1Fu) return std::bit_cast<float>(sign | 0x7F800000u | (m ? (m | 0x200u) << 13 : 0u));
    if (e == 0) {
        if (m == 0) return std::bit_cast<float>(sign);
        e = 113;  // float exponent of 2^-14, lowered while normalising
        while ((m & 0x400u) == 0) {
            m <<= 1;
            --e;
        }
        return std::bit_cast<float>(sign | (e << 23) | ((m & 0x3FFu) << 13));
    }
    return std::bit_cast<float>(sign | ((e + 112u) << 23) | (m << 13));
}

}  // namespace engine::float16
