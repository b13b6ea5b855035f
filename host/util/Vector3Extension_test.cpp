/*
 * Checks the Vector3, Vector4 and MathfExt helpers against small values worked out by hand.
 */
#include "host/util/Vector3Extension.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "host/util/MathfExt.h"
#include "host/util/Vector4Extension.h"

namespace Extensions {
namespace {

using engine::Vector3;
using engine::Vector4;

TEST(Vector3Extension, ComponentOperations) {
    EXPECT_EQ(Vector3Extension::Mul({1, 2, 3}, {4, -5, 0.5f}), Vector3(4, -10, 1.5f));
    EXPECT_EQ(Vector3Extension::Minus({1, 2, 3}, 1), Vector3(0, 1, 2));
    EXPECT_EQ(Vector3Extension::Add({1, 2, 3}, 1), Vector3(2, 3, 4));
    // The expected value repeats the polynomial in the same nesting, so both sides round alike.
    EXPECT_FLOAT_EQ(Vector3Extension::GammaToLinearSpace({0.5f, 0, 1}).x, 0.5f * (0.5f * (0.5f * 0.30530602f + 0.68217111f) + 0.012522878f));
    EXPECT_EQ(Vector3Extension::LinearToGammaSpace({-1, 0, 0}), Vector3(0, 0, 0));
    // 1.055 - 0.055 need not round to exactly 1 in float, hence the tolerance.
    EXPECT_NEAR(Vector3Extension::LinearToGammaSpace({1, 1, 1}).y, 1.0f, 1e-6f);
    EXPECT_EQ(MathfExt::MaxF3({1, 5, -0.0f}, {2, 3, 0.0f}), Vector3(2, 5, 0.0f));
    EXPECT_EQ(MathfExt::Pow({4, 9, 2}, 0.5f), Vector3(2, 3, std::sqrt(2.0f)));
}

TEST(Vector3Extension, ApproximatelyUsesRelativeAndAbsoluteTolerance) {
    // A gap of about 0.0005 passes at 1000, while 0.00001 fails at 1: the tolerance grows with the
    // operands.
    EXPECT_TRUE(Vector3Extension::Approximately({1000, 0, 0}, {1000.0005f, 0, 0}));
    EXPECT_FALSE(Vector3Extension::Approximately({1, 0, 0}, {1.00001f, 0, 0}));
    // Near zero an absolute limit takes over: seven of the smallest denormal steps pass, eight do
    // not.
    EXPECT_TRUE(Vector3Extension::Approximately({0, 0, 0}, {0, 0, 7 * FLT_TRUE_MIN}));
    EXPECT_FALSE(Vector3Extension::Approximately({0, 0, 0}, {0, 0, 8 * FLT_TRUE_MIN}));
    EXPECT_TRUE(Vector4Extension::Approximately({1, 2, 3, 4}, {1, 2, 3, 4.000001f}));
    EXPECT_FALSE(Vector4Extension::Approximately({1, 2, 3, 4}, {1, 2, 3, 4.0001f}));
}

TEST(Vector4Extension, ClampAndDot) {
    EXPECT_EQ(Vector4Extension::Clamp({-1, 0.5f, 2, 1}, 0, 1), Vector4(0, 0.5f, 1, 1));
    // (1 + 2 + 3 + 4) * 0.5 = 5.
    EXPECT_EQ(Vector4Extension::dot1({1, 2, 3, 4}, 0.5f), 5.0f);
}

}  // namespace
}  // namespace Extensions
