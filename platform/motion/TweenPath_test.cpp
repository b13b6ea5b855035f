#include "platform/motion/TweenPath.h"

#include <gtest/gtest.h>

namespace engine::tween {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(TweenPath, LinearPathIsWalkedAtConstantSpeed) {
    // Lengths 1 and 3: a quarter of the way is still on the first leg.
    const TweenPath p({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, PathType::Linear, 10);
    EXPECT_FLOAT_EQ(p.length(), 4);
    ExpectNear(p.PointAt(0.125f), {0.5f, 0, 0}, 1e-6f, "0.125");
    ExpectNear(p.PointAt(0.25f), {1, 0, 0}, 1e-6f, "0.25");
    ExpectNear(p.PointAt(0.625f), {1, 1.5f, 0}, 1e-6f, "0.625");
    ExpectNear(p.PointAt(-1), {0, 0, 0}, 0, "clamped low");
    ExpectNear(p.PointAt(2), {1, 3, 0}, 0, "clamped high");
}

TEST(TweenPath, CatmullRomPassesThroughItsPointsSmoothly) {
    const std::vector<Vector3> pts{{0, 0, 0}, {2, 2, 0}, {4, 0, 0}, {6, 2, 1}};
    const TweenPath p(pts, PathType::CatmullRom, 20);
    ExpectNear(p.PointAt(0), pts[0], 0, "start");
    ExpectNear(p.PointAt(1), pts[3], 0, "end");
    // Some share lands on every inner point; the nearest sample is close to it.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        float best = 1e9f;
        for (int k = 0; k <= 2000; ++k) best = std::min(best, Vector3::Distance(p.PointAt(k / 2000.0f), pts[i]));
        EXPECT_LT(best, 0.01f) << i;
    }
    // Equal shares cover (nearly) equal distances, and no step jumps.
    const int n = 100;
    const float step = p.length() / n;
    for (int k = 0; k < n; ++k) {
        const float d = Vector3::Distance(p.PointAt(static_cast<float>(k) / n), p.PointAt(static_cast<float>(k + 1) / n));
        EXPECT_NEAR(d, step, step * 0.05f) << k;
    }
    // Longer than the straight legs (it curves), not wildly so.
    const float legs = Vector3::Distance(pts[0], pts[1]) + Vector3::Distance(pts[1], pts[2]) + Vector3::Distance(pts[2], pts[3]);
    EXPECT_GT(p.length(), legs);
    EXPECT_LT(p.length(), legs * 1.3f);
}

TEST(TweenPath, DegeneratePaths) {
    const TweenPath one({{1, 2, 3}}, PathType::CatmullRom, 10);
    ExpectNear(one.PointAt(0.5f), {1, 2, 3}, 0, "single point");
    const TweenPath same({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom, 10);
    EXPECT_EQ(same.length(), 0);
    ExpectNear(same.PointAt(0.5f), {1, 1, 1}, 0, "zero length");
    // A first way point on the start (a flyer without offset) adds nothing.
    const TweenPath dup({{0, 0, 0}, {0, 0, 0}, {3, 0, 0}}, PathType::Linear, 10);
    ExpectNear(dup.PointAt(0.5f), {1.5f, 0, 0}, 1e-6f, "duplicate start");
}

}  // namespace
}  // namespace engine::tween
