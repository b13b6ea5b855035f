/*
 * Checks curve sampling against values worked out by hand: inside segments, beyond either end
 * under each wrap mode, and for empty, single-key and stepped curves. It also pins down the
 * indices AddKey returns.
 */
#include "platform/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, HermiteSegmentsMatchTheirKeysAndTangents) {
    const AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 3.0f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s^2 - 2s^3
    // Unequal tangents: value from the Hermite basis by hand.
    const AnimationCurve c({Keyframe(1, 2, 0, 1), Keyframe(3, 0, -3, 0)});
    // Time 1.5 lies 0.5 into a segment of length 2, so s is 0.25. The three terms are 1.6875,
    // 0.28125 and 0.28125, which sum to 2.25.
    const float s = 0.25f, dt = 2.0f;
    const float want = (2 * s * s * s - 3 * s * s + 1) * 2 + (s * s * s - 2 * s * s + s) * dt * 1 +
                       (s * s * s - s * s) * dt * -3;
    EXPECT_NEAR(c.Evaluate(1.5f), want, 1e-6f);
    EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 0.0f);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 2);
    EXPECT_FLOAT_EQ(c.Evaluate(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(9.0f), 2.0f);
    c.postWrapMode = WrapMode::Loop;
    EXPECT_FLOAT_EQ(c.Evaluate(3.5f), 0.5f);
    // Five units past the start with a span of 2 leaves 1, so the curve is read at time 2.
    EXPECT_FLOAT_EQ(c.Evaluate(6.0f), 1.0f);
    c.preWrapMode = WrapMode::PingPong;
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);   // mirrored back from the start
    // The offset -2.5 mirrors to 1.5, so the curve is read at time 2.5.
    EXPECT_FLOAT_EQ(c.Evaluate(-1.5f), 1.5f);
    c.postWrapMode = WrapMode::PingPong;
    EXPECT_FLOAT_EQ(c.Evaluate(3.5f), 1.5f);
}

TEST(AnimationCurve, EdgeShapes) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(2, 7)}).Evaluate(-1.0f), 7.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 1), 0);
    // Goes in front and moves the earlier key to index 1, where the last check finds it unchanged
    // by the refused duplicate.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 3), -1);
    EXPECT_EQ(c[1].value, 1.0f);
}

}  // namespace
}  // namespace engine
