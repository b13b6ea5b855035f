/*
 * Checks key sorting, both lookup modes and the default gradient through SetKeys and Evaluate.
 */
#include "platform/math/Gradient.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Gradient, BlendAndFixedModes) {
    Gradient g;
    g.SetKeys({{Color(1, 0, 0), 0.8f}, {Color(0, 0, 1), 0.2f}, {Color(0, 1, 0), 0.5f}}, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    // After sorting, 0.35 lies between blue at 0.2 and green at 0.5, so the weight is 0.15 / 0.3 =
    // 0.5. Alpha uses its own keys, giving 0.35.
    Color c = g.Evaluate(0.35f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.35f);
    EXPECT_EQ(g.Evaluate(0.0f), Color(0, 0, 1, 0));   // before the first key
    EXPECT_EQ(g.Evaluate(1.0f), Color(1, 0, 0, 1));   // after the last
    g.mode = GradientMode::Fixed;
    EXPECT_EQ(g.Evaluate(0.35f), Color(0, 1, 0, 1));  // the next key's colour and alpha
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 1, 0, 1));
    EXPECT_EQ(g.Evaluate(0.1f), Color(0, 0, 1, 1));
}

TEST(Gradient, DefaultIsOpaqueWhite) {
    EXPECT_EQ(Gradient().Evaluate(0.4f), Color::white());
}

}  // namespace
}  // namespace engine
