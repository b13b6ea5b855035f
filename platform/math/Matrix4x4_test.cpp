/*
 * Checks the matrix code against independent routes to the same result: quaternion rotation for
 * TRS, multiplication back to the identity for the inverse, and small hand-computed cases for the
 * divide and the layout. Rounded results are compared within tolerances.
 */
#include "platform/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <random>

namespace engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    const Quaternion q = Quaternion::Euler(20, 30, 40);
    const Vector3 t(1, -2, 3), s(2, 3, 4), p(0.5f, 1.5f, -2.5f);
    const Matrix4x4 m = Matrix4x4::TRS(t, q, s);
    ExpectNear(m.MultiplyPoint3x4(p), t + q * Vector3::Scale(s, p));
    ExpectNear(m.MultiplyPoint(p), t + q * Vector3::Scale(s, p));
    ExpectNear(m.MultiplyVector(p), q * Vector3::Scale(s, p));
    const Matrix4x4 composed = Matrix4x4::Translate(t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(s);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(composed.m[i], m.m[i], 1e-5f) << i;
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 3 * 4 = 24.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-3f);
}

TEST(Matrix4x4, InverseOfRandomMatricesGivesIdentity) {
    // A constant seed makes each run test the same matrices.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    for (int n = 0; n < 200; ++n) {
        Matrix4x4 a;
        for (float& v : a.m) v = d(rng);
        // Near-singular samples are skipped because their inverses magnify rounding beyond the
        // tolerance.
        if (std::fabs(a.determinant()) < 0.1f) continue;
        const Matrix4x4 p = a * a.inverse();
        // Both orders are multiplied out, so the result is checked as a left and as a right
        // inverse.
        const Matrix4x4 q = a.inverse() * a;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                ASSERT_NEAR(p(r, c), r == c ? 1.0f : 0.0f, 2e-4f) << n;
                ASSERT_NEAR(q(r, c), r == c ? 1.0f : 0.0f, 2e-4f) << n;
            }
    }
}

TEST(Matrix4x4, SingularInverseIsZeroAndProjectiveDivide) {
    Matrix4x4 s = Matrix4x4::identity();
    s(2, 2) = 0.0f;
    EXPECT_EQ(s.inverse(), Matrix4x4::zero());
    Matrix4x4 proj = Matrix4x4::identity();
    proj(3, 2) = 1.0f;  // w = z + 1
    proj(3, 3) = 1.0f;
    // Here w = 1 + 1 = 2, which halves every coordinate.
    ExpectNear(proj.MultiplyPoint({2, 4, 1}), {1, 2, 0.5f});
    ExpectNear(proj.MultiplyPoint3x4({2, 4, 1}), {2, 4, 1});
    EXPECT_EQ(proj.transpose()(2, 3), 1.0f);
    EXPECT_EQ(proj.GetRow(3), Vector4(0, 0, 1, 1));
}

}  // namespace
}  // namespace engine
