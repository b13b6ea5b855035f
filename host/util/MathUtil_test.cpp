/*
 * Table-driven checks of the integer and range helpers, aimed at the edges: extreme integers,
 * bounds in reverse order, ties, NaN and intervals that only touch. Each table row holds the
 * inputs and the expected result, and a failure prints the inputs.
 */
#include "host/util/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Corvina {
namespace {

TEST(MathUtilTest, RoundWrapsCyclically) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    struct Case { int32_t a, min, max, expected; };
    // The extreme rows show that no step overflows: for the lowest int32 in 0..9, adding
    // 2147483640 gives -8, and one more range of 10 gives 2.
    const Case cases[] = {
        {12, 1, 10, 2},   {0, 1, 10, 10},  {-25, 1, 10, 5}, {7, 10, 1, 7},  {5, 1, 10, 5},
        {1, 1, 10, 1},    {10, 1, 10, 10}, {11, 1, 10, 1},  {30, 1, 10, 10}, {-9, 1, 10, 1},
        {12, 10, 1, 2},   {99, 4, 4, 4},   {-7, 4, 4, 4},   {kMin, 0, 9, 2}, {kMax, 0, 9, 7},
        {kMin, kMin, kMax, kMin}, {kMax, kMax, kMin, kMax}, {kMin, -1, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtil::Round(c.a, c.min, c.max), c.expected) << c.a << " in " << c.min << ".." << c.max;
}

TEST(MathUtilTest, BitCountOfTwosComplement) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0}, {1, 1}, {-1, 32}, {0x7FFFFFFF, 31}, {std::numeric_limits<int32_t>::min(), 1}, {0xF0F0, 8}, {-2, 31},
    };
    for (auto [v, n] : cases) EXPECT_EQ(MathUtil::BitCount(v), n) << v;
}

TEST(MathUtilTest, DigitsCountTheMinusSign) {
    const std::pair<int64_t, int32_t> cases[] = {
        {0, 1},
        {9, 1},
        {10, 2},
        {99, 2},
        {-1, 2},
        {-9, 2},
        {-10, 3},
        {999999999999999999LL, 18},
        {1000000000000000000LL, 19},
        {-999999999999999999LL, 19},
        {-1000000000000000000LL, 20},
        {std::numeric_limits<int64_t>::max(), 19},
        {std::numeric_limits<int64_t>::min(), 20},
    };
    for (auto [n, d] : cases) {
        EXPECT_EQ(MathUtil::Digits_IfChain(n), d) << n;
        // The length of std::to_string is a second, independent source for the expected count,
        // which also guards the table against typing errors.
        EXPECT_EQ(static_cast<size_t>(d), std::to_string(n).size()) << n;
    }
}

TEST(MathUtilTest, MinMaxClampOrderAndTies) {
    // Ties return the second argument; compare by key only.
    struct K {
        int key;
        char tag;
        // Less-than is the only operator Compare needs, since it finds equality by testing both
        // directions.
        bool operator<(const K& o) const { return key < o.key; }
    };
    EXPECT_EQ(MathUtil::Min(K{1, 'a'}, K{1, 'b'}).tag, 'b');
    EXPECT_EQ(MathUtil::Max(K{1, 'a'}, K{1, 'b'}).tag, 'b');
    // The bounds come reversed, so Clamp sorts them to 0 and 10 first; 15 then passes the lower
    // bound and is cut to 10.
    EXPECT_EQ(MathUtil::Clamp(15, 10, 0), 10);
    EXPECT_EQ(MathUtil::Clamp(-3, 10, 0), 0);
    EXPECT_EQ(MathUtil::Clamp(4, 0, 10), 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(MathUtil::Min(nan, 1.0f)));
    EXPECT_EQ(MathUtil::Max(nan, 1.0f), 1.0f);
    // NaN orders before 0, so Max picks the lower bound and Clamp returns a number.
    EXPECT_EQ(MathUtil::Clamp(nan, 0.0f, 1.0f), 0.0f);
    EXPECT_TRUE(std::isnan(MathUtil::Max(nan, nan)));
}

TEST(MathUtilTest, IsVectorCrossTreatsVectorsAsClosedIntervals) {
    using engine::Vector2;
    struct Case { Vector2 src, tar; bool cross; };
    // Rows with swapped src and tar check that the result does not depend on the order of the
    // arguments.
    const Case cases[] = {
        {{0, 5}, {3, 8}, true},   {{3, 8}, {0, 5}, true},   {{0, 5}, {5, 9}, true},   // touching ends overlap
        {{5, 9}, {0, 5}, true},   {{0, 1}, {2, 3}, false},  {{2, 3}, {0, 1}, false},
        {{5, 0}, {8, 3}, true},   {{1, 0}, {3, 2}, false},  {{0, 10}, {2, 3}, true},  // reversed ends; containment
        {{2, 3}, {0, 10}, true},  {{4, 4}, {4, 4}, true},   {{4, 4}, {5, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtil::IsVectorCross(c.src, c.tar), c.cross)
            << "(" << c.src.x << "," << c.src.y << ") vs (" << c.tar.x << "," << c.tar.y << ")";
}

}  // namespace
}  // namespace Corvina
