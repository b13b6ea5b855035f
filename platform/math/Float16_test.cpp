#include "platform/math/CpuFeatures.h"
#include "platform/math/Float16.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#define IMATH_HALF_NO_LOOKUP_TABLE
#include <Imath/half.h>

namespace engine::float16 {
namespace {

bool CpuHasF16C() {
#if defined(__x86_64__)
    return engine::CpuHasF16cAndAvx();
#else
    return false;
#endif
}

#if defined(__x86_64__)
// Independent reference: the CPU's own conversion, four floats at a time.
__attribute__((target("avx,f16c"))) void HardwareHalves(uint32_t first, uint32_t count, uint16_t* out) {
    const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
    for (uint32_t i = 0; i < count; i += 4) {
        const __m128i bits = _mm_add_epi32(_mm_set1_epi32(int(first + i)), step);
        const __m128i h = _mm_cvtps_ph(_mm_castsi128_ps(bits), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), h);
    }
}
__attribute__((target("avx,f16c"))) uint32_t HardwareToFloatBits(uint16_t h) {
    return std::bit_cast<uint32_t>(_cvtsh_ss(h));
}
#endif

// Reference without F16C: Imath's round-to-nearest-even conversion. Its NaN payloads
// differ from the CPU's, so NaNs are then compared only as NaNs.
void ImathHalves(uint32_t first, uint32_t count, uint16_t* out) {
    for (uint32_t i = 0; i < count; ++i) out[i] = imath_float_to_half(std::bit_cast<float>(first + i));
}

bool IsHalfNaN(uint16_t h) { return (h & 0x7C00u) == 0x7C00u && (h & 0x3FFu) != 0; }

// Checks fn against the reference for every 32-bit pattern, in 8 threads; returns
// the number of mismatches and the first one found.
template <class Fn>
uint64_t CheckAllFloats(Fn fn, uint32_t& firstBad) {
    const bool hw = CpuHasF16C();
    constexpr uint32_t kThreads = 8;
    constexpr uint64_t kSlice = (uint64_t{1} << 32) / kThreads;
    std::atomic<uint64_t> bad{0};
    std::atomic<uint32_t> first{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            constexpr uint32_t kBlock = 1u << 14;
            std::vector<uint16_t> ref(kBlock);
            for (uint64_t base = t * kSlice; base < (t + 1) * kSlice; base += kBlock) {
                const uint32_t b = static_cast<uint32_t>(base);
#if defined(__x86_64__)
                if (hw) {
                    HardwareHalves(b, kBlock, ref.data());
                } else {
                    ImathHalves(b, kBlock, ref.data());
                }
#else
                ImathHalves(b, kBlock, ref.data());
#endif
                for (uint32_t i = 0; i < kBlock; ++i) {
                    const uint16_t got = fn(std::bit_cast<float>(b + i));
                    const bool same = got == ref[i] || (!hw && IsHalfNaN(got) && IsHalfNaN(ref[i]));
                    if (!same && bad.fetch_add(1) == 0) first = b + i;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    firstBad = first;
    return bad;
}

TEST(Float16, PortableMatchesReferenceOnEveryFloat) {
    uint32_t first = 0;
    const uint64_t bad = CheckAllFloats([](float f) { return FromFloatPortable(f); }, first);
    EXPECT_EQ(bad, 0u) << "first mismatch at float pattern 0x" << std::hex << first;
}

TEST(Float16, DispatchedMatchesReferenceOnEveryFloat) {
    EXPECT_EQ(kHardware, CpuHasF16C());
    uint32_t first = 0;
    const uint64_t bad = CheckAllFloats([](float f) { return FromFloat(f); }, first);
    EXPECT_EQ(bad, 0u) << "first mismatch at float pattern 0x" << std::hex << first;
}

TEST(Float16, RoundingCasesAsBits) {
    struct Case {
        uint32_t in;
        uint16_t out;
    };
    const Case cases[] = {
        {0x3F800000u, 0x3C00},  // 1.0
        {0x3F801000u, 0x3C00},  // 1 + half an ulp: tie, even stays
        {0x3F803000u, 0x3C02},  // 1 + 1.5 ulp: tie, rounds up to even
        {0x3F801001u, 0x3C01},  // just above the tie
        {0x477FE000u, 0x7BFF},  // 65504, the largest half
        {0x477FEFFFu, 0x7BFF},  // just below the tie with 65536
        {0x477FF000u, 0x7C00},  // tie: to infinity (even)
        {0x7F800000u, 0x7C00},  // +inf
        {0xFF800000u, 0xFC00},  // -inf
        {0x7FC00000u, 0x7E00},  // quiet NaN
        {0x38800000u, 0x0400},  // 2^-14, smallest normal half
        {0x387FFFFFu, 0x0400},  // rounds up into the normal range
        {0x33800000u, 0x0001},  // 2^-24, smallest subnormal half
        {0x33000000u, 0x0000},  // 2^-25: tie with 0, even
        {0x33000001u, 0x0001},  // above the tie
        {0x80000000u, 0x8000},  // -0
        {0xB3800000u, 0x8001},  // -2^-24
        {0x00000001u, 0x0000},  // float subnormal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromFloatPortable(std::bit_cast<float>(c.in)), c.out) << std::hex << c.in;
        EXPECT_EQ(FromFloat(std::bit_cast<float>(c.in)), c.out) << std::hex << c.in;
    }
}

TEST(Float16, ToFloatIsExactOnEveryHalf) {
    const bool hw = CpuHasF16C();
    for (uint32_t h = 0; h <= 0xFFFFu; ++h) {
        const float f = ToFloat(static_cast<uint16_t>(h));
        if (!IsHalfNaN(static_cast<uint16_t>(h))) {
            // Every non-NaN half survives the round trip.
            ASSERT_EQ(FromFloatPortable(f), h) << std::hex << h;
        } else {
            ASSERT_TRUE(std::isnan(f)) << std::hex << h;
        }
#if defined(__x86_64__)
        if (hw) {
            ASSERT_EQ(std::bit_cast<uint32_t>(f), HardwareToFloatBits(static_cast<uint16_t>(h))) << std::hex << h;
        }
#endif
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(ToFloat(0x0001)), 0x33800000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(ToFloat(0x8000)), 0x80000000u);
}

TEST(Float16, PackPairPutsTheFirstHalfHigh) {
    for (uint64_t i = 0; i < (uint64_t{1} << 32); i += 65521) {
        const float hi = std::bit_cast<float>(static_cast<uint32_t>(i));
        const float lo = std::bit_cast<float>(static_cast<uint32_t>(i * 2654435761u));
        ASSERT_EQ(PackPair(hi, lo), uint32_t(FromFloatPortable(hi)) << 16 | FromFloatPortable(lo)) << std::hex << i;
    }
}

}  // namespace
}  // namespace engine::float16
