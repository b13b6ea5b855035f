/*
 * Tests the wall bounce, then path planning and rolling on a 1000 x 500 table with scripted random
 * numbers. The fixture gives the angle and length ranges equal ends, which leaves only the side of
 * a throw to chance, and unscripted draws read 0. Collect has to run after the dice are added and
 * before planning, since it lets the table fill its list. The number of draws then shows how many
 * tries were made.
 */
#include <cmath>

#include "ui/mesh/DiceTestSupport.h"

namespace Corvina {
namespace {

using engine::Vector3;
using engine::Vector4;

TEST(DiceBounceTest, EachBounceMeetsTheNearestWall) {
    const Vector4 box{0, 100, 0, 50};  // xMin, xMax, yMin, yMax
    struct Case {
        const char* what;
        Vector4 from;  // x, y, dx, dy
        Vector3 hit;
        float length;  // added to the cumulative length 10
        Vector4 after;
    };
    const Case cases[] = {
        {"the top wall first", {10, 10, 1, 1}, {50, 50, 0}, 40, {50, 50, 1, -1}},
        {"a corner: the side stands, only dx turns", {50, 50, 1, -1}, {100, 0, 0}, 50, {100, 0, -1, -1}},
        {"leaving the corner: the bottom at length 0", {100, 0, -1, -1}, {100, 0, 0}, 0, {100, 0, -1, 1}},
        {"straight up", {20, 10, 0, 1}, {20, 50, 0}, 40, {20, 50, 0, -1}},
        {"straight left", {20, 10, -2, 0}, {0, 10, 0}, 10, {0, 10, 2, 0}},
    };
    // The added length counts multiples of the heading, not distance: (-2, 0) covers 20 units to
    // the left wall in 10. It is a distance only for headings of length 1, such as the planner
    // passes. In the first case the top is 40 away and the right wall 90, so the top wins and dy
    // turns.
    for (const Case& c : cases) {
        Vector4 m = c.from;
        const MovementPos k = ImageDice::computeMovementKeyFrame(box, m, 10);
        EXPECT_EQ(k.position, c.hit) << c.what;
        EXPECT_EQ(k.cumulativeLength, 10 + c.length) << c.what;
        EXPECT_EQ(m, c.after) << c.what;
    }
}

struct PlanTest : testing::DiceFixture {
    DicesCtrller* table = Table(1000, 500);
    std::vector<ImageDice*> dice;
    PlanTest() {
        table->m_LaunchAngleRange = {0.5f, 0.5f};
        table->m_LaunchPathRange = {300, 300};
    }
    ImageDice* Add(Vector3 p) {
        dice.push_back(Die(table, p, "die"));
        return dice.back();
    }
    void Collect() {
        engine::Canvas::ForceUpdateCanvases();  // radii come from the drawn meshes
        engine.Frames(1);
        // Later counts then cover only what planning itself logs.
        logged.clear();
    }
};

TEST_F(PlanTest, AThrowBouncesOffTheWallsAndStopsAfterItsLength) {
    ImageDice* d = Add({100, 100, 0});
    Marker(table, {0, 0, 0}, "not a die");
    Collect();
    ASSERT_EQ(table->m_DiceList.size(), 1u) << "children without a die are skipped";
    testing::ScriptedRandom rnd;
    rnd.Fraction(0).Offset(1).Fraction(0);  // θ = 0.5, the other side: 3.1416 - 0.5, D = 300
    table->ComputeMovementPath();
    EXPECT_EQ(rnd.draws, 3);
    const auto& path = d->movementPath;
    // The start, the left wall after about 114 and the top wall at about 834, where the walk ends
    // because that is past 300. Divided by 300 these become 0, 0.38 and 2.78.
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0].position, Vector3(100, 100, 0));
    EXPECT_EQ(path[0].cumulativeLength, 0);
    const Vector3 leg = (path[1].position - path[0].position).normalized();
    EXPECT_NEAR(std::atan2(leg.y, leg.x), 2.6416f, 1e-5) << "θ = 0.5 becomes 2.6416";
    EXPECT_EQ(path[1].position.x, 0) << "the left wall";
    EXPECT_EQ(path[2].position.y, 500) << "then the top wall, past the stop";
    EXPECT_GT(path[2].cumulativeLength, 1);
    EXPECT_EQ(d->totalLength, 300);
    const Vector3 stop = d->evaluatePath(1);
    const float travelled = Vector3::Distance(path[0].position, path[1].position) + Vector3::Distance(path[1].position, stop);
    EXPECT_NEAR(travelled, 300, 1e-2) << "the stop point lies 300 along the path";
    EXPECT_NEAR(path[1].cumulativeLength * 300, Vector3::Distance(path[0].position, path[1].position), 1e-2);
}

TEST_F(PlanTest, AFlatThrowAddsNoKeyFrameAndStopsWhereItStarted) {
    ImageDice* d = Add({100, 100, 0});
    // The unscripted side draw reads 0 and keeps the angle at 0, whose sine is exactly 0. The
    // mirrored 3.1416 would have a tiny sine and so add key frames.
    table->m_LaunchAngleRange = {0, 0};
    Collect();
    testing::ScriptedRandom rnd;
    table->ComputeMovementPath();
    ASSERT_EQ(d->movementPath.size(), 1u);
    EXPECT_EQ(d->evaluatePath(1), Vector3(100, 100, 0));
}

TEST_F(PlanTest, OverlappingDiceAreReplannedUntilTheTriesRunOut) {
    ImageDice* a = Add({100, 100, 0});
    ImageDice* b = Add({100, 100, 0});
    Collect();
    // Two such dice need 200 between their stops; these share start and heading, so no try can
    // part them.
    ASSERT_EQ(a->curRadius, 100);
    {
        testing::ScriptedRandom rnd;
        table->ComputeMovementPath();
        // First try: θ, side and length per die; four more: θ and side per die.
        EXPECT_EQ(rnd.draws, 2 * 3 + 4 * 2 * 2);
        EXPECT_EQ(a->totalLength, 300 + 4 * 50) << "each re-plan travels m_MarchDistPer farther";
        EXPECT_EQ(b->totalLength, 500);
        EXPECT_TRUE(a->needCompute && b->needCompute) << "still overlapping after the last try: kept as planned";
        EXPECT_EQ(a->evaluatePath(1), b->evaluatePath(1));
    }
    {
        // With m_InitPosDist at its default of -1 the other stop check is off too, so nothing asks
        // for a second try.
        table->m_AllowIntersect = true;
        testing::ScriptedRandom rnd;
        table->ComputeMovementPath();
        EXPECT_EQ(rnd.draws, 2 * 3) << "exactly one try";
        EXPECT_EQ(a->totalLength, 300);
    }
}

TEST_F(PlanTest, DiceSeparateOnceTheirHeadingsDiffer) {
    ImageDice* a = Add({100, 100, 0});
    ImageDice* b = Add({100, 100, 0});
    table->m_LaunchAngleRange = {0.3f, 0.7f};
    Collect();
    testing::ScriptedRandom rnd;
    // a: 0.3 this side; b: 0.7 the other side. Both stop 300 on, far apart.
    rnd.Fraction(0).Offset(0).Fraction(0).Fraction(1).Offset(1).Fraction(0);
    // a stops near (387, 189) and b, off the left wall, near (129, 293): about 278 apart, more
    // than the 200 their radii ask.
    table->ComputeMovementPath();
    EXPECT_EQ(rnd.draws, 6) << "no re-plan";
    EXPECT_FALSE(a->needCompute || b->needCompute);
    EXPECT_GE(Vector3::Distance(a->evaluatePath(1), b->evaluatePath(1)), 200);
}

TEST_F(PlanTest, ADieStoppingAtItsBackPositionIsReplanned) {
    ImageDice* d = Add({100, 100, 0});
    d->m_BackPosition0 = Marker(table, {100, 100, 0}, "back");
    table->m_LaunchAngleRange = {0, 0};  // a flat throw: it stops where it starts
    table->m_InitPosDist = 10;
    Collect();
    // The die stops at distance 0 from its back position, within 10, and a re-plan has no last leg
    // to follow, so it stays there in all five tries.
    testing::ScriptedRandom rnd;
    table->ComputeMovementPath();
    EXPECT_EQ(rnd.draws, 3 + 4 * 2);
    EXPECT_EQ(d->totalLength, 300 + 4 * 50);
    EXPECT_TRUE(d->needCompute);
}

TEST_F(PlanTest, ATableWithoutAreaOrAThrowWithoutLengthPlansNothing) {
    ImageDice* d = Add({100, 100, 0});
    Collect();
    for (float scale : {0.0f, -1.0f}) {
        table->transform()->localScale = {scale, 1, 1};
        testing::ScriptedRandom rnd;
        logged.clear();
        table->ComputeMovementPath();
        table->ComputeMovementPath();
        EXPECT_EQ(rnd.draws, 0) << scale;
        EXPECT_TRUE(d->movementPath.empty()) << scale;
        // Scales 0 and -1 are reported in the same words, so the second scale logs nothing new.
        EXPECT_EQ(logged.size(), scale == 0.0f ? 1u : 0u) << "logged once: " << scale;
    }
    table->transform()->localScale = {1, 1, 1};
    // Key frames are still added, but the stop length stays 0 and the path is dropped, with a
    // message not reported before.
    table->m_LaunchPathRange = {0, 0};
    testing::ScriptedRandom rnd;
    logged.clear();
    table->ComputeMovementPath();
    EXPECT_TRUE(d->movementPath.empty()) << "a stop length of 0 cannot be normalised: the die stays";
    EXPECT_EQ(d->evaluatePath(1), Vector3(100, 100, 0));
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(PlanTest, RollingTheTableRollsEveryDieToARandomFace) {
    for (int i = 0; i < 3; ++i) Add({100.0f + 200 * i, 100, 0});
    table->Roll();  // before the start callback: no dice yet
    for (ImageDice* d : dice) EXPECT_EQ(d->duration, 0) << "no dice before the start callback";
    Collect();
    testing::ScriptedRandom rnd;
    for (uint32_t face : {2u, 5u, 0u}) {
        rnd.Offset(face);  // the face, 1 + offset
        rnd.Fraction(0).Offset(0).Offset(0).Offset(0);  // the roll's factor and three turn counts (no texture: no row)
    }
    table->Roll();
    // No extra draw and none left over: the three rolls used exactly the 15 scripted values.
    EXPECT_EQ(rnd.extra, 0);
    EXPECT_EQ(rnd.left(), 0u);
    const int faces[] = {3, 6, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dice[i]->GetCurrentIndex(), faces[i]);
        EXPECT_EQ(dice[i]->duration, 4);
        EXPECT_FLOAT_EQ(dice[i]->durationPos, 3.6f);
    }
}

}  // namespace
}  // namespace Corvina
