/*
 * Checks the die's rotations, random draws and timed moves against a scripted random source and a
 * frame clock advanced by hand. The fixture builds one die with linear curves, so time fractions
 * turn directly into positions. Tests then call an operation, step frames and read back the die's
 * fields, its transform and the values written to its material. Angles are compared exactly, since
 * the expected values repeat the same float operations.
 */
#include <bit>
#include <cmath>

#include "ui/mesh/DiceTestSupport.h"

namespace Corvina {
namespace {

using engine::Vector3;
using engine::Vector4;
using testing::Bits;

struct DiceTest : testing::DiceFixture {
    // Declared first because the die and the markers below are created from it, and members are
    // initialized in this order.
    DicesCtrller* table = Table();
    ImageDice* die = Die(table);
    engine::RectTransform* back0 = Marker(table, {500, 0, 0}, "back0");
    engine::RectTransform* back1 = Marker(table, {0, 400, 0}, "back1");
    engine::RectTransform* shadow = Marker(table, {}, "shadow");
    DiceTest() {
        die->m_BackPosition0 = back0;
        die->m_BackPosition1 = back1;
        die->m_ShadowRect = shadow;
        die->m_AnimationCurve0 = engine::AnimationCurve::Linear(0, 0, 1, 1);
        die->m_PathAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        die->m_RotTex = std::make_shared<engine::Texture2D>(32, 8);
        die->m_RollRange = {1, 3};
        die->m_NRollRange = {0.5f, 1.5f};
        die->m_DurationRange = {2, 6};
        // The 100s mark free axes; the 4 of face 3 lies beyond π, so wrapped and unwrapped results
        // can be told apart.
        die->m_SixFace = {{0, 0, 0}, {1.5f, 0, 0}, {4, 0, 100}, {0, 100, 0}, {0, 0, 1.5f}, {3, 3, 0}};
        // Drops what the setup logged, so tests count only their own messages.
        logged.clear();
    }
    float now() const { return static_cast<float>(engine::Time::timeSinceLevelLoad()); }
};

// Bits are compared because a tolerance would hide rounding: 4 and -4 do not give mirrored
// results. π and -π both land on -π, the closed end.
TEST(DiceWrapTest, BringsAnglesIntoTheHalfOpenTurnInSinglePrecision) {
    struct Case {
        float v;
        uint32_t bits;
    };
    const Case cases[] = {
        {0.0f, 0x00000000}, {4.0f, 0xc0121fb5}, {-4.0f, 0x40121fb7}, {3.1415927f, 0xc0490fdb},
        {-3.1415927f, 0xc0490fdb}, {7.0f, 0x3f37812c}, {100.0f, 0xbf07ed10}, {-100.0f, 0x3f07ed74},
        {6.2831855f, 0x00000000},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(ImageDice::wrap(c.v)), c.bits) << c.v << " -> " << ImageDice::wrap(c.v);
}

TEST_F(DiceTest, FacesShowAtOnceAndOutOfRangeFacesChangeNothing) {
    // None of the faces holds a 9, so an unwanted write would show.
    die->curRotation = {9, 9, 9};
    for (int bad : {0, 7}) {
        die->SetIndex(bad);
        die->SetCertainIndex(bad);
        EXPECT_EQ(die->GetCurrentIndex(), 6) << bad;
        EXPECT_EQ(die->curRotation, Vector3(9, 9, 9)) << bad;
    }
    die->SetIndex(3);
    EXPECT_EQ(die->GetCurrentIndex(), 3);
    EXPECT_EQ(Bits(die->curRotation.x), 0xc0121fb5u) << "4 lies beyond π: wrapped to 4 - 2π";
    EXPECT_EQ(die->curRotation.z, 100) << "a free axis is kept";
    EXPECT_EQ(Vec(die, "_RotationS"), Vector4(die->curRotation.x, 0, 100, 0));
    EXPECT_EQ(Vec(die, "_RotationE"), Vec(die, "_RotationS"));
    EXPECT_EQ(Float(die, "_Duration"), 0.1f);
    EXPECT_EQ(Float(die, "_ResetTime"), 0.0f);
    die->SetCertainIndex(3);
    EXPECT_EQ(die->curRotation, Vector3(4, 0, 100)) << "unchanged";

    // Five faces left: even the valid face 1 is refused.
    die->m_SixFace.pop_back();
    die->SetIndex(1);
    EXPECT_EQ(die->GetCurrentIndex(), 3) << "without six faces nothing happens";
    EXPECT_EQ(die->Roll(1, 2), 0.0f);
}

TEST_F(DiceTest, ARollDrawsItsValuesInOrderAndSpinsToTheFace) {
    engine.Frames(3);
    testing::ScriptedRandom rnd;
    // Face 4 = (0, 100, 0): x and z on whole turns, y a free angle.
    rnd.Fraction(0.5)    // spin duration from [2, 6]: 4
        .Fraction(0.0)   // path-time factor 0.9
        .Offset(2)       // x: k = 1 + 2 = 3 turns
        .Fraction(0.25)  // y: 0.5 + 0.25 = 0.75 rad on
        .Offset(0)       // z: k = 1
        .Offset(5);      // rotation-texture row 5
    die->curIndex = 1;   // face 2 = (1.5, 0, 0): no free axis, the start is the face itself
    // The negative duration asks for a drawn one, which is why this roll makes six draws.
    const float d = die->Roll(4, -1);
    EXPECT_EQ(rnd.draws, 6);
    EXPECT_EQ(rnd.extra, 0);
    EXPECT_EQ(d, 4.0f);
    EXPECT_EQ(die->duration, 4.0f);
    EXPECT_FLOAT_EQ(die->durationPos, 3.6f);
    EXPECT_EQ(die->GetCurrentIndex(), 4);
    const float twoPI = ImageDice::twoPI;
    EXPECT_EQ(Vec(die, "_RotationS"), Vector4(1.5f, 0, 0, 0));
    EXPECT_EQ(die->curRotation, Vector3(0 + twoPI * 3, 0 + 0.75f, 0 + twoPI * 1));
    EXPECT_EQ(Vec(die, "_RotationE"), Vector4(die->curRotation.x, die->curRotation.y, die->curRotation.z, 0));
    EXPECT_EQ(Vec(die, "_Param"), Vector4(32, 5, 0, 0));
    EXPECT_EQ(Float(die, "_Duration"), 4.0f);
    EXPECT_EQ(Float(die, "_ResetTime"), now());
    EXPECT_EQ(die->resetTime, now());

    // From face 4 the free y starts from its wrapped angle; face numbers are clamped.
    testing::ScriptedRandom again;
    // Face 0 becomes index -1 and is clamped to face 1. The start x is 0, not the three turns left
    // in curRotation, because x is a fixed axis of face 4.
    EXPECT_EQ(die->Roll(0, 2), 2.0f);
    EXPECT_EQ(die->GetCurrentIndex(), 1);
    EXPECT_EQ(Vec(die, "_RotationS"), Vector4(0, ImageDice::wrap(0.75f), 0, 0)) << "the free axis starts wrapped";
    EXPECT_EQ(again.draws, 5) << "factor, three turn counts, row: no duration draw for 2";
    EXPECT_EQ(die->Roll(9, 2), 2.0f);
    EXPECT_EQ(die->GetCurrentIndex(), 6);
}

TEST_F(DiceTest, RollToFollowsThePathThenSettlesAndSlidesBack) {
    // An eighth of a second is exact in binary, so 40 frames give exactly 5 s and the settle falls
    // on a known frame.
    const double dt = 0.125;
    engine.Frames(1, dt);
    die->movementPath = {{{0, 0, 0}, 0}, {{100, 0, 0}, 1}};
    testing::ScriptedRandom rnd;
    rnd.Fraction(0.5);  // durationPos = 0.95 × 4 = 3.8
    const float t0 = now();
    EXPECT_EQ(die->RollTo(5, 4, 1, 1), 4.0f);
    EXPECT_FLOAT_EQ(die->durationPos, 3.8f);
    const Vector4 spunTo = Vec(die, "_RotationE");

    engine.Frames(8, dt);  // 1 s: a 26.3% of the path
    EXPECT_NEAR(die->transform()->localPosition.x, 100 / 3.8, 1e-3);
    EXPECT_EQ(shadow->localPosition, die->transform()->localPosition) << "the shadow moves with the die";
    // 3.75 s is still below 3.8 s; the next frame, at 3.875 s, is past it, so the die stays short
    // of the path's end.
    engine.Frames(22, dt);  // 3.75 s: the last step of the path time
    const float stop = die->transform()->localPosition.x;
    EXPECT_NEAR(stop, 100 * 3.75 / 3.8, 1e-3);
    engine.Frames(9, dt);  // 4.875 s: the path time is over, the wait is not
    EXPECT_EQ(die->transform()->localPosition.x, stop);
    EXPECT_EQ(Float(die, "_Duration"), 4.0f);

    engine.Frames(1, dt);  // 5 s: the settle
    // The settle takes over the rotation the roll ended on, so the die does not jump.
    EXPECT_EQ(Vec(die, "_RotationS"), spunTo);
    EXPECT_EQ(Float(die, "_Duration"), 0.5f);
    EXPECT_FLOAT_EQ(Float(die, "_ResetTime"), t0 + 5);
    EXPECT_EQ(die->transform()->localPosition.x, stop) << "the slide starts where the path ended";
    engine.Frames(4, dt);  // halfway through the slide
    EXPECT_NEAR(die->transform()->localPosition.x, stop + (500 - stop) * 0.5f, 1e-3);
    engine.Frames(4, dt);
    EXPECT_EQ(die->transform()->localPosition, Vector3(500, 0, 0));
    // Further frames show that nothing moves the die after the slide.
    engine.Frames(4, dt);
    EXPECT_EQ(die->transform()->localPosition, Vector3(500, 0, 0));
    EXPECT_TRUE(logged.empty()) << logged[0];
}

TEST_F(DiceTest, TheSettleLiftsFreeAxesToTheNextWholeTurn) {
    testing::ScriptedRandom rnd;
    // With the duration given, the first draw is the path-time factor. Then come one turn for x,
    // 0.5 + 0.5 for the free y, one turn for z and the row.
    rnd.Fraction(0).Offset(0).Fraction(0.5).Offset(0).Offset(0);  // face 4: y = start + 1.0
    die->curIndex = 0;
    die->RollTo(4, 0.5f, 0.5f, 1);
    const float y = die->curRotation.y;
    // 1.5 s lies past the 1 s wait. y = 1 has been lifted to ceil(1.159) = 2 turns.
    engine.Frames(12, 0.125);
    EXPECT_EQ(die->curRotation.y, ImageDice::twoPI * std::ceil(1 + y / ImageDice::twoPI));
    EXPECT_EQ(die->curRotation.x, ImageDice::twoPI) << "whole-turn axes are left as they are";
}

TEST_F(DiceTest, MoveToSlidesToTheSecondBackPositionAndRollToStopsIt) {
    engine.Frames(1, 0.125);
    die->MoveTo(0);
    engine.Frames(4, 0.125);
    EXPECT_EQ(die->transform()->localPosition, Vector3(0, 0, 0)) << "MoveTo(0) moves nothing";
    die->MoveTo(1);
    engine.Frames(4, 0.125);  // its first step is the frame after the call
    EXPECT_NEAR(die->transform()->localPosition.y, 400 * 0.5f, 1e-3);
    testing::ScriptedRandom rnd;
    // The path is empty, so evaluatePath returns the die's own position and Update leaves it where
    // the stopped move had brought it.
    die->RollTo(1, 4, 1, 1);
    const Vector3 at = die->transform()->localPosition;
    engine.Frames(6, 0.125);
    EXPECT_EQ(die->transform()->localPosition, at) << "the move was stopped, and there is no path";
    // 50 frames make 6.25 s, more than the 5 s wait and the 1 s slide together.
    engine.Frames(44, 0.125);
    EXPECT_EQ(die->transform()->localPosition, Vector3(500, 0, 0)) << "the settle slides back";
}

TEST_F(DiceTest, EntryMovesInFromTheEntryPositionAndShowsTheFace) {
    die->m_EnterPosition = Marker(table, {-300, 0, 0}, "enter");
    die->m_InitPosition = Marker(table, {100, 0, 0}, "init");
    die->m_EnterRotateSpeedRange = {1, 3};
    engine.Frames(1, 0.125);
    testing::ScriptedRandom rnd;
    rnd.Fraction(0.25).Fraction(0.5).Fraction(0.75)  // r = 1.5, 2, 2.5
        .Offset(3)                                    // row
        .Fraction(0).Fraction(0.5).Fraction(1);       // start rotation in [0, π]
    die->EnterAnimation(3, 0.5f, 1);  // face 3 = (4, 0, 100)
    EXPECT_EQ(rnd.draws, 7);
    const float twoPI = ImageDice::twoPI;
    // x gets 2 turns on top of 4. z is free: 2.5 + 15.9 rounds up to 19 whole turns.
    EXPECT_EQ(die->curRotation, Vector3(4 + std::ceil(1.5f) * twoPI, 0 + 2 * twoPI, twoPI * std::ceil(2.5f + 100 / twoPI)));
    EXPECT_EQ(Vec(die, "_RotationS"), Vector4(0, ImageDice::PI * 0.5f, ImageDice::PI, 0));
    EXPECT_EQ(Float(die, "_Duration"), 1.5f);
    EXPECT_EQ(die->transform()->localPosition, Vector3(-300, 0, 0));
    // At 0.5 s the wait has just ended and the move is at fraction 0, so the die has not left yet.
    engine.Frames(4, 0.125);  // the wait
    EXPECT_EQ(die->transform()->localPosition, Vector3(-300, 0, 0));
    engine.Frames(4, 0.125);
    EXPECT_NEAR(die->transform()->localPosition.x, -300 + 400 * 0.5f, 1e-3);
    // The move reaches 1 s here, and the same step puts the die on its target and replaces the
    // added turns with the table's rotation.
    engine.Frames(4, 0.125);
    EXPECT_EQ(die->transform()->localPosition, Vector3(100, 0, 0));
    EXPECT_EQ(die->curRotation, Vector3(4, 0, 100)) << "the face is shown as it stands";

    die->EnterAnimation(7, 0, 1);
    EXPECT_EQ(die->GetCurrentIndex(), 3) << "face 7 is refused";
    die->ResetEnterPosition();
    EXPECT_EQ(die->transform()->localPosition, Vector3(-300, 0, 0));
}

TEST_F(DiceTest, PathEvaluationInterpolatesAndHoldsTheLastKeyFrame) {
    EXPECT_EQ(die->evaluatePath(0.5f), die->transform()->localPosition) << "no path: where the die is";
    die->movementPath = {{{0, 0, 0}, 0}, {{100, 0, 0}, 1}};
    struct Case {
        float length;
        Vector3 expected;
    };
    // 1.5 holds the last key frame, while -0.5 extends the first segment backwards.
    for (const Case& c : {Case{0.5f, {50, 0, 0}}, Case{1.5f, {100, 0, 0}}, Case{0, {0, 0, 0}}, Case{-0.5f, {-50, 0, 0}}})
        EXPECT_EQ(die->evaluatePath(c.length), c.expected) << c.length;
    // A corner: two key frames at one point and length.
    die->movementPath = {{{0, 0, 0}, 0}, {{10, 10, 0}, 0.5f}, {{10, 10, 0}, 0.5f}, {{0, 20, 0}, 1}};
    // At the shared length the later of the two frames is taken, so the next segment starts from
    // the corner.
    EXPECT_EQ(die->evaluatePath(0.5f), Vector3(10, 10, 0));
    EXPECT_EQ(die->evaluatePath(0.75f), Vector3(5, 15, 0));
    die->movementPath = {{{7, 7, 0}, 0.5f}, {{9, 9, 0}, 0.5f}};
    // The length lies before both frames and their span is 0. Dividing by it would give an
    // infinite factor, and 0 times that is NaN in z.
    const Vector3 p = die->evaluatePath(0.25f);
    EXPECT_EQ(p, Vector3(7, 7, 0)) << "never NaN";
}

TEST_F(DiceTest, MissingCurvesAndTransformsMoveNothingAndAreLoggedOnce) {
    die->m_PathAnimationCurve.reset();
    die->m_BackPosition0 = nullptr;
    die->movementPath = {{{0, 0, 0}, 0}, {{100, 0, 0}, 1}};
    testing::ScriptedRandom rnd;
    // The path curve is missed in Update during the spin, the back position only after the 1 s
    // wait, which fixes the order of the two messages.
    die->RollTo(1, 1, 0, 1);
    engine.Frames(30, 0.125);
    EXPECT_EQ(die->transform()->localPosition, Vector3(0, 0, 0));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("m_PathAnimationCurve"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("m_BackPosition0"), std::string::npos) << logged[1];
    // The settle still computes its rotation when the slide has no target.
    for (float v : {die->curRotation.x, die->curRotation.y, die->curRotation.z}) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace Corvina
