#pragma once
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/math/Vector2.h"

namespace Corvina {

// Small integer and range arithmetic.
class MathUtil {
public:
    // The type's total order: for floating types NaN orders before every number
    // and equals itself. Negative when a orders before b, 0 when equal.
    template <class T>
    static int Compare(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a)) return std::isnan(b) ? 0 : -1;
            if (std::isnan(b)) return 1;
        }
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // t1 when it orders strictly before t2, else t2.
    template <class T>
    static T Min(const T& t1, const T& t2) { return Compare(t1, t2) < 0 ? t1 : t2; }
    // t2 when t1 orders before or equal to t2, else t1 (a tie gives t2).
    template <class T>
    static T Max(const T& t1, const T& t2) { return Compare(t1, t2) <= 0 ? t2 : t1; }
    // t1 limited to the bounds t2, t3 given in either order.
    template <class T>
    static T Clamp(const T& t1, const T& t2, const T& t3) {
        const T lo = Min(t2, t3), hi = Max(t2, t3);
        return Min(hi, Max(t1, lo));
    }

    // a wrapped cyclically into [min, max] (bounds in either order); min when they are equal.
    static int32_t Round(int32_t a, int32_t min, int32_t max);
    // Set bits of the 32-bit two's-complement value.
    static int32_t BitCount(int32_t i);
    // Characters of n written in decimal, the minus sign included.
    static int32_t Digits_IfChain(int64_t n);
    // Whether the closed intervals given by the two ends of src and of tar overlap or touch.
    static bool IsVectorCross(engine::Vector2 src, engine::Vector2 tar);
};

}  // namespace Corvina
