/*
 * Runs the transform shortcuts on a child object under an offset parent and checks values halfway
 * and at the end. The offset makes world and local results differ, so a shortcut working in the
 * wrong space fails. The later tests cover lifetime: tweens must end when their object is
 * destroyed or when they are killed through the transform.
 */
#include "platform/motion/ShortcutExtensions.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/motion/TweenTestFixture.h"

namespace engine::tween {
namespace {

// A tolerance of 0 demands exact equality, used where a tween must land precisely on its end.
void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The members initialize each other in declaration order, so parent, go and t must stay in this
// order. With the parent at x = 10, a child at local 0 stands at world 10.
struct ShortcutTest : TweenTest {
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("child", parent);
    Transform* t = go->transform();
    ShortcutTest() { parent->transform()->localPosition = {10, 0, 0}; }
};

// The move runs from world (10, 0, 0) to (20, 4, 0). Its half is (15, 2, 0), which is (5, 2, 0)
// locally.
TEST_F(ShortcutTest, MoveScaleAndRotate) {
    ShortcutExtensions::DOMove(t, {20, 4, 0}, 1)->SetEase(Ease::Linear);
    ShortcutExtensions::DOScale(t, 3.0f, 1)->SetEase(Ease::Linear);
    ShortcutExtensions::DOLocalRotate(t, {0, 90, 0}, 1)->SetEase(Ease::Linear);
    Quarter(2);
    ExpectNear(t->position(), {15, 2, 0}, 1e-4f);
    ExpectNear(t->localPosition, {5, 2, 0}, 1e-4f);  // world move through the parent
    ExpectNear(t->localScale, {2, 2, 2}, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(t->localRotation, Quaternion::Euler(0, 45, 0)), 0, 0.05f);
    Quarter(2);
    ExpectNear(t->position(), {20, 4, 0}, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(t->localRotation, Quaternion::Euler(0, 90, 0)), 0, 0.05f);
}

// The modes are compared at the half because the ends can coincide: 270 and -90 degrees are the
// same orientation, but their halves, 135 and -45, are opposite.
TEST_F(ShortcutTest, RotateModes) {
    struct Case {
        RotateMode mode;
        Vector3 end;
        float expectY;  // at the half
    };
    for (const Case c : {Case{RotateMode::Fast, {0, 270, 0}, -45},          // the short way: -90 degrees
                         Case{RotateMode::FastBeyond360, {0, 270, 0}, 135},  // as written
                         Case{RotateMode::LocalAxisAdd, {0, 540, 0}, 270},
                         Case{RotateMode::WorldAxisAdd, {0, 100, 0}, 50}}) {
        // Each case starts from no rotation, since the previous one left the transform turned.
        t->localRotation = Quaternion::identity();
        auto tw = ShortcutExtensions::DOLocalRotate(t, c.end, 1, c.mode);
        tw->SetEase(Ease::Linear);
        Quarter(2);
        EXPECT_NEAR(Quaternion::Angle(t->localRotation, Quaternion::Euler(0, c.expectY, 0)), 0, 0.05f)
            << static_cast<int>(c.mode);
        // Without the kill, this tween would keep writing the rotation during the next case.
        tw->Kill();
    }
}

TEST_F(ShortcutTest, LocalPathEndsOnItsLastPointAndDiesWithTheObject) {
    t->localPosition = {0, 0, 0};
    bool landed = false;
    auto path = ShortcutExtensions::DOLocalPath(t, {{1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, 1, PathType::CatmullRom);
    path->SetEase(Ease::Linear).OnComplete([&] { landed = true; });
    Quarter(2);
    // Half of the path lies between the first point at x = 1 and the second at x = 2; the loose
    // bounds leave room for the curve.
    EXPECT_GT(t->localPosition.x, 1.2f);
    EXPECT_LT(t->localPosition.x, 1.8f);
    Quarter(2);
    EXPECT_TRUE(landed);
    ExpectNear(t->localPosition, {3, 1, 0}, 0);

    bool killed = false;
    auto move = ShortcutExtensions::DOLocalMove(t, {9, 9, 9}, 1);
    move->OnKill([&] { killed = true; });
    Quarter();
    EXPECT_EQ(move->target(), t);
    // The kill callback must run even though the move is far from complete.
    Object::Destroy(go);
    Quarter(2);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(move->IsActive());
    EXPECT_EQ(ShortcutExtensions::DOMove(nullptr, {}, 1), nullptr);
}

// A flyer's flight: a curved local path with a curve ease, a start delay and
// unscaled time, so a paused game (time scale 0) does not hold it.
TEST_F(ShortcutTest, FlyerPathInRealTime) {
    t->localPosition = {0, 0, 0};
    const Handle<GameObject> flyer(go);
    int landed = 0;
    Vector3 at;
    // The first way point equals the starting position. With the delay of 0.25, the flight covers
    // 0.25 to 1.25 seconds, five quarters in total.
    ShortcutExtensions::DOLocalPath(t, {{0, 0, 0}, {1, 2, 0}, {4, 0, 0}}, 1, PathType::CatmullRom, PathMode::Full3D, 10)
        ->SetEase(AnimationCurve::Linear(0, 0, 1, 1))
        .SetDelay(0.25f)
        .SetUpdate(true)
        .OnComplete([&] {
            ++landed;
            // The position is copied inside the callback, as the object no longer exists when the
            // test checks it.
            at = t->localPosition;
            Object::Destroy(go);
        });
    Time::set_timeScale(0);
    Quarter();
    ExpectNear(t->localPosition, {0, 0, 0}, 0);  // delay
    Quarter(2);
    EXPECT_GT(t->localPosition.y, 1.0f);
    Quarter(2);
    EXPECT_EQ(landed, 1);
    ExpectNear(at, {4, 0, 0}, 0);
    EXPECT_FALSE(flyer);  // destroyed at the end of the landing frame
}

// No time passes here: completing puts the transform on its end value at once, before the tweens
// are killed. The parent's tween has another target and lives on.
TEST_F(ShortcutTest, DOKillEndsTheTransformsTweens) {
    auto a = ShortcutExtensions::DOLocalMove(t, {1, 0, 0}, 1);
    auto b = ShortcutExtensions::DOScale(t, 2.0f, 1);
    auto other = ShortcutExtensions::DOScale(parent->transform(), 2.0f, 1);
    EXPECT_EQ(ShortcutExtensions::DOKill(t, true), 2);
    ExpectNear(t->localPosition, {1, 0, 0}, 0);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(other->IsActive());
}

}  // namespace
}  // namespace engine::tween
