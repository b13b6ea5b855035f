/*
 * Tests the float-to-byte colour conversion, the scalar Mathf helpers and the edge rules of Rect.
 * Much of it concerns boundary input: rounding ties, NaN, infinities, values too large for int,
 * and rectangles that merely touch.
 */
#include "platform/math/Color.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/math/Mathf.h"
#include "platform/math/Rect.h"

namespace engine {
namespace {

TEST(Color, ToBytesClampsAndRoundsTiesToEven) {
    struct Case {
        float v;
        uint8_t b;
    };
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 255}, {-3.0f, 0}, {7.0f, 255}, {0.5f, 128},  // 127.5 ties to 128 (even)
        {1.5f / 255.0f, 2}, {2.5f / 255.0f, 2}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255}, {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Color::ToByte(c.v), c.b) << c.v;
    for (int b = 0; b < 256; ++b) EXPECT_EQ(Color::ToByte(b / 255.0f), b);  // every byte comes back
    const Color32 c32 = Color(1.2f, 0.2f, -0.1f, 0.5f);
    // 1.2 and -0.1 are clamped, 0.2 gives 51, and 0.5 gives 127.5, which ties to the even 128.
    EXPECT_EQ(c32, Color32(255, 51, 0, 128));
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(Mathf, HelpersAndSaturatingConversions) {
    // A negative input wraps upwards into the range, whereas fmod would keep it at -0.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3.5f), 0.75f);
    // Equal ends would mean dividing by zero; the expected answer is 0.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1, 5, 10), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1, -5, 2), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The sum rounds to the next float above 1, so this compares immediate neighbours.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    // 3e9 is beyond the int range, where a plain cast is undefined in C++, so the result must
    // saturate.
    EXPECT_EQ(Mathf::FloorToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::FloatToHalf(65504.0f), 0x7BFF);
    // 0x3555 is the half nearest to one third, exactly 1365/4096.
    EXPECT_EQ(Mathf::HalfToFloat(0x3555), 0.33325195f);
}

TEST(Rect, ContainsAndOverlapsAtEdges) {
    const Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.max(), Vector2(4, 6));
    EXPECT_EQ(r.center(), Vector2(2.5f, 4));
    EXPECT_TRUE(r.Contains({1, 2}));
    EXPECT_FALSE(r.Contains({4, 3}));  // maximum edge excluded
    // r spans 1 to 4 by 2 to 6, so the two share a 0.5 by 0.5 corner.
    EXPECT_TRUE(r.Overlaps(Rect(3.5f, 5.5f, 1, 1)));
    EXPECT_FALSE(r.Overlaps(Rect(4, 2, 1, 1)));  // touching only
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), r);
    // With negative sizes the stored corner is the larger one, and min() still has to return the
    // smaller: 4 - 3 and 6 - 4.
    EXPECT_EQ(Rect(4, 6, -3, -4).min(), Vector2(1, 2));
}

}  // namespace
}  // namespace engine
