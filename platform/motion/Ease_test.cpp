#include "platform/motion/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/motion/EaseFactory.h"

namespace engine::tween {
namespace {

struct Point {
    Ease ease;
    float t;
    double expected;
};

// Midpoint values of the standard curves, from their closed forms.
TEST(Ease, KnownValues) {
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3},
        {Ease::InSine, 0.5f, 1 - std::cos(M_PI / 4)},
        {Ease::OutSine, 0.5f, std::sin(M_PI / 4)},
        {Ease::InOutSine, 0.25f, 0.1464466094067262},
        {Ease::InOutSine, 0.5f, 0.5},
        {Ease::InQuad, 0.5f, 0.25},
        {Ease::OutQuad, 0.5f, 0.75},
        {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InOutQuad, 0.75f, 0.875},
        {Ease::InCubic, 0.5f, 0.125},
        {Ease::OutCubic, 0.5f, 0.875},
        {Ease::InOutCubic, 0.25f, 0.0625},
        {Ease::InQuart, 0.5f, 0.0625},
        {Ease::OutQuart, 0.5f, 0.9375},
        {Ease::InOutQuart, 0.75f, 0.96875},
        {Ease::InQuint, 0.5f, 0.03125},
        {Ease::OutQuint, 0.5f, 0.96875},
        {Ease::InOutQuint, 0.25f, 0.015625},
        {Ease::InExpo, 0.5f, 0.03125},
        {Ease::OutExpo, 0.5f, 0.96875},
        {Ease::InOutExpo, 0.25f, 0.015625},
        {Ease::InOutExpo, 0.5f, 0.5},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
        {Ease::InOutCirc, 0.25f, 0.0669872981077807},
        {Ease::InElastic, 0.5f, -0.015625},
        {Ease::OutElastic, 0.5f, 1.015625},
        {Ease::OutElastic, 0.1f, 1.25},
        {Ease::InOutElastic, 0.5f, 0.5},
        {Ease::InBack, 0.5f, -0.0876975},
        {Ease::OutBack, 0.5f, 1.0876975},
        {Ease::InOutBack, 0.25f, -0.09968184375},
        {Ease::InOutBack, 0.5f, 0.5},
        {Ease::InBounce, 0.5f, 0.234375},
        {Ease::OutBounce, 0.5f, 0.765625},
        {Ease::OutBounce, 0.2f, 0.3025},
        {Ease::InOutBounce, 0.25f, 0.1171875},
        {Ease::InOutBounce, 0.5f, 0.5},
    };
    for (const auto& p : points)
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-6) << "ease " << static_cast<int>(p.ease) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << e;
        // Just inside the ends the curves are continuous (no jump at the exact-end shortcut).
        EXPECT_NEAR(Evaluate(ease, 1e-6f), 0.0, 0.01) << e;
        EXPECT_NEAR(Evaluate(ease, 1 - 1e-6f), 1.0, 0.01) << e;
    }
}

TEST(Ease, OvershootAmplitudeAndPeriod) {
    // A larger overshoot dips further below zero.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f, 3.0f), Evaluate(Ease::InBack, 0.3f));
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125, 1e-6);  // no overshoot: a cubic
    // Elastic amplitude below 1 counts as 1; a larger one swings wider.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.1f, 0.5f), Evaluate(Ease::OutElastic, 0.1f));
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f, 2.0f), 1.25f);
    // Period 0.6 halves the oscillation: at 0.5 the sine is at sin(0.35 * 2π / 0.6).
    const double s = 0.6 / 4;
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.5f, std::nullopt, 0.6f),
                std::pow(2, -5) * std::sin((0.5 - s) * 2 * M_PI / 0.6) + 1, 1e-6);
}

TEST(EaseFactory, StopMotionHoldsBetweenFrames) {
    const EaseFunction f = EaseFactory::StopMotion(4, Ease::Linear);  // 0.25 s steps
    const float nan = std::nanf("");
    EXPECT_FLOAT_EQ(f(0.1f, 1.0f, nan, 0), 0.0f);
    EXPECT_FLOAT_EQ(f(0.3f, 1.0f, nan, 0), 0.25f);
    EXPECT_FLOAT_EQ(f(0.74f, 1.0f, nan, 0), 0.5f);
    EXPECT_FLOAT_EQ(f(1.0f, 1.0f, nan, 0), 1.0f);
    // Over a custom ease, and fps below 1 counts as 1.
    const EaseFunction g = EaseFactory::StopMotion(0, [](float t, float d, float, float) { return t / d * 2; });
    EXPECT_FLOAT_EQ(g(1.5f, 4.0f, nan, 0), 0.5f);  // time held at 1 s
}

}  // namespace
}  // namespace engine::tween
