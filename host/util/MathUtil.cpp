/*
 * Stateless integer and range helpers: cyclic wrapping, bit and digit counting, and an overlap
 * test that first sorts each vector's ends with the header's Min and Max.
 */
#include "host/util/MathUtil.h"

#include <bit>

namespace Corvina {

int32_t MathUtil::Round(int32_t a, int32_t min, int32_t max) {
    // 64-bit arithmetic: the range size of the widest bounds does not fit 32 bits.
    const int64_t lo = min < max ? min : max, hi = min < max ? max : min;
    const int64_t size = hi - lo + 1;
    if (min == max) return min;
    int64_t v = a;
    if (v < lo) {
        // Whole ranges are added in one step, then at most one more. For -25 in 1..10 the gap is
        // 26, so 20 is added to give -5, and the final 10 gives 5.
        v += (lo - v) / size * size;
        if (v < lo) v += size;
    } else if (v > hi) {
        v -= (v - hi) / size * size;
        if (v > hi) v -= size;
    }
    return static_cast<int32_t>(v);
}

// std::popcount accepts only unsigned types; the cast keeps the bit pattern, so -1 counts 32.
int32_t MathUtil::BitCount(int32_t i) { return std::popcount(static_cast<uint32_t>(i)); }

int32_t MathUtil::Digits_IfChain(int64_t n) {
    if (n < 0) {
        // -(10^18 - 1) is the lowest value whose magnitude has 18 digits; -n would overflow for the minimum.
        if (n < -999999999999999999LL) return 20;
        return 1 + Digits_IfChain(-n);
    }
    if (n < 10) return 1;
    if (n < 100) return 2;
    if (n < 1000) return 3;
    if (n < 10000) return 4;
    if (n < 100000) return 5;
    if (n < 1000000) return 6;
    if (n < 10000000) return 7;
    if (n < 100000000) return 8;
    if (n < 1000000000) return 9;
    if (n < 10000000000LL) return 10;
    if (n < 100000000000LL) return 11;
    if (n < 1000000000000LL) return 12;
    if (n < 10000000000000LL) return 13;
    if (n < 100000000000000LL) return 14;
    if (n < 1000000000000000LL) return 15;
    if (n < 10000000000000000LL) return 16;
    if (n < 100000000000000000LL) return 17;
    if (n < 1000000000000000000LL) return 18;
    return 19;
}

bool MathUtil::IsVectorCross(engine::Vector2 src, engine::Vector2 tar) {
    const float s0 = Min(src.x, src.y), s1 = Max(src.x, src.y);
    const float t0 = Min(tar.x, tar.y), t1 = Max(tar.x, tar.y);
    // Two intervals meet exactly when the lower end of one lies inside the other. For 0..5 and
    // 5..9 the second half holds, as 0 < 5 and 5 <= 5.
    return (t0 <= s0 && s0 <= t1) || (s0 < t0 && t0 <= s1);
}

}  // namespace Corvina
