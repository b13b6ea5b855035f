/*
 * Pins down the rotation conventions: handedness, Euler order, angle ranges and the arc that
 * interpolation takes. Most checks rotate a vector and compare the outcome rather than quaternion
 * components, because q and -q describe the same rotation.
 */
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quaternion, RotatesLeftHandedYUp) {
    // Yaw 90 turns forward into right; pitch 90 turns forward into down; roll 90 turns right into up.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), -Vector3::up());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // The axis has length 2 to show that AngleAxis normalises it. A half turn about Y negates x
    // and z and keeps y.
    ExpectNear(Quaternion::AngleAxis(180, Vector3(0, 2, 0)) * Vector3(1, 2, 3), Vector3(-1, 2, -3));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    const Quaternion q = Quaternion::Euler(30, 40, 50);
    const Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                                Quaternion::AngleAxis(50, Vector3::forward());
    const Vector3 v(0.3f, -1.2f, 2.0f);
    ExpectNear(q * v, composed * v);
    // Rotating by a product equals rotating by each factor, right one first.
    ExpectNear((Quaternion::Euler(10, 0, 0) * Quaternion::Euler(0, 20, 0)) * v,
               Quaternion::Euler(10, 0, 0) * (Quaternion::Euler(0, 20, 0) * v));
}

TEST(Quaternion, EulerAnglesRoundTripInRange) {
    // Pitches of 90 and 270 reach the gimbal lock branch, and the negative angles must come back
    // wrapped into range.
    const Vector3 cases[] = {{30, 40, 50}, {350, 10, 200}, {0, 0, 0}, {-20, -30, -40}, {90, 45, 0}, {270, 0, 0}};
    for (Vector3 e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        const Vector3 v(1, 2, 3);
        // Different angle triples can describe one rotation, so the round trip is judged by its
        // effect on a vector. The looser tolerance allows for the trigonometric conversions.
        ExpectNear(Quaternion::Euler(back) * v, q * v, 1e-3f);
    }
    // Away from gimbal lock the angles themselves return, wrapped: -20 becomes 340 and 370 becomes
    // 10.
    ExpectNear(Quaternion::Euler(-20, 370, 0).eulerAngles(), Vector3(340, 10, 0), 1e-3f);
}

TEST(Quaternion, SlerpTakesTheShortArcAtConstantSpeed) {
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 100, 0);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f) * Vector3::forward(), Quaternion::Euler(0, 55, 0) * Vector3::forward());
    // The arc from 10 to 100 degrees spans 90, so a quarter of the way is 22.5 degrees from a.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    // The same rotation with the opposite sign goes the short way too.
    const Quaternion nb(-b.x, -b.y, -b.z, -b.w);
    ExpectNear(Quaternion::Slerp(a, nb, 0.5f) * Vector3::forward(), Quaternion::Euler(0, 55, 0) * Vector3::forward());
    // Slerp clamps t = 2 to 1 and therefore stops at b.
    ExpectNear(Quaternion::Slerp(a, b, 2.0f) * Vector3::forward(), b * Vector3::forward());
    ExpectNear(Quaternion::Inverse(b) * (b * Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace engine
