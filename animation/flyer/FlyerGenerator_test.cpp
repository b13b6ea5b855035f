/*
 * Tests the flyer generator in a simulated engine with a seeded random source and hand-stepped
 * frames. The fixture builds a generator whose two reports are recorded in reports and
 * completions; each test launches a burst, runs some seconds and compares the records. Covered are
 * burst sizes, refused starts, reports that stop or restart a burst from inside, real-time flight
 * and the geometry of the paths.
 */
#include "animation/flyer/FlyerGenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Time.h"
#include "platform/motion/Tweens.h"

namespace Corvina {
namespace {

using engine::GameObject;
using engine::Vector3;

// A copy as the engine would make one: same name with "(Clone)", a rect transform, the original's active flag.
GameObject* Copy(GameObject* original, GameObject* parent) {
    GameObject* go = engine::CreateUIObject(original->name + "(Clone)", parent);
    go->SetActive(original->activeSelf());
    return go;
}

// The engine is declared first, so it exists before the objects made by the initialisers below it
// and is destroyed after the fixture's other members.
struct FlyerTest : ::testing::Test {
    engine::TestEngine engine;
    GameObject* coin = engine::CreateUIObject("coin");
    GameObject* root = engine::CreateUIObject("flyers");
    FlyerGenerator* gen = nullptr;
    std::vector<std::pair<int, int>> reports;
    int completions = 0;

    void SetUp() override {
        engine::tween::Tweens::KillAll();
        // A fixed seed gives each test the same draws on every run.
        engine::Random::InitState(7);
        coin->SetActive(false);
        engine.Frames(1);
        gen = Make({});
    }
    void TearDown() override {
        engine::tween::Tweens::KillAll();
        // Removes the source that the path test installs, so later tests draw normally again.
        engine::Random::SetSource(nullptr);
    }
    // A generator whose path template has points at these positions (children of it).
    FlyerGenerator* Make(std::vector<Vector3> template_) {
        GameObject* go = engine::CreateUIObject("gen", root);
        go->SetActive(false);  // woken once its template is in place, as a prefab instance is
        auto* g = go->AddComponent<FlyerGenerator>();
        // The points must exist before the object is activated, because Awake copies their
        // positions once and later changes to the template have no effect.
        for (size_t i = 0; i < template_.size(); ++i) {
            GameObject* p = engine::CreateUIObject("p" + std::to_string(i), go);
            p->transform()->localPosition = template_[i];
            g->controlObjects.emplace_back(p);
        }
        go->SetActive(true);
        g->AddOneFlyerCompleteFunc([this](int total, int landed) { reports.push_back({total, landed}); });
        g->OnFlyComplete->AddListener([this] { ++completions; });
        return g;
    }
    void Fly(FlyerGenerator* g) { g->StartFly(coin, {0, 0, 0}, {100, 50, 0}, Copy); }
    // Steps of a quarter second: 3 seconds are 12 frames.
    void RunSeconds(double s) { engine.Frames(static_cast<int>(s / 0.25), 0.25); }
};

// The longest flight is 1 + 1 seconds after a delay of 0.5, so all five flyers are down within the
// 3 seconds run. Landing order varies with the draws, but the second number of the reports still
// climbs by one.
TEST_F(FlyerTest, EveryLandingIsReportedInOrderAndTheBurstCompletesOnce) {
    gen->durationRandom = 1.0f;
    gen->delayRandom = 0.5f;
    Fly(gen);
    EXPECT_EQ(gen->flyingCount(), 5);
    ASSERT_EQ(gen->flyingObjects().size(), 5u);
    for (GameObject* f : gen->flyingObjects()) {
        EXPECT_TRUE(f->activeSelf());
        EXPECT_EQ(f->transform()->parent(), gen->transform());
    }
    RunSeconds(3);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(gen->flyingCount(), 0);
    // One more frame lets the destruction take effect before the children are counted.
    engine.Frames(1);
    EXPECT_TRUE(gen->transform()->childCount() == 0) << "landed flyers are destroyed";
}

TEST_F(FlyerTest, BurstSizesFollowTheCountsAndStayBounded) {
    std::set<int> sizes;
    gen->countRandom = 3;
    // The extra count is 0, 1 or 2, so sizes run from 5 to 7, and 60 bursts are plenty to meet all
    // three. Each stop ends its burst and adds one completion.
    for (int i = 0; i < 60; ++i) {
        Fly(gen);
        sizes.insert(gen->flyingCount());
        gen->StopImmediately();
    }
    EXPECT_EQ(sizes, (std::set<int>{5, 6, 7}));
    EXPECT_TRUE(reports.empty()) << "a stopped burst reports no landings";
    EXPECT_EQ(completions, 60);

    // The sum runs into the millions or beyond, yet the burst is cut to the cap.
    gen->flyerCount = 1'000'000;
    gen->countRandom = 2'000'000'000;
    Fly(gen);
    EXPECT_EQ(gen->flyingCount(), FlyerGenerator::kMaxFlyers);
    gen->StopImmediately();
}

TEST_F(FlyerTest, RefusedWhileFlyingWithoutATemplateOrWithoutFlyers) {
    Fly(gen);
    // Comparing the same pointers before and after shows that the second start neither added nor
    // replaced flyers.
    const auto first = gen->flyingObjects();
    Fly(gen);
    EXPECT_EQ(gen->flyingObjects(), first);
    gen->StopImmediately();
    gen->StartFly(nullptr, {}, {}, Copy);
    EXPECT_EQ(gen->flyingCount(), 0);
    gen->flyerCount = 0;
    Fly(gen);
    EXPECT_EQ(gen->flyingCount(), 0);
    gen->flyerCount = 2;
    Fly(gen);
    EXPECT_EQ(gen->flyingCount(), 2) << "a new burst starts right after a stop";
}

// The stop inside the second report completes the burst and changes its number. Land sees the
// change when the report returns and does not complete it again, and the three flyers left land
// unreported.
TEST_F(FlyerTest, ALandingReportThatStopsTheBurstCompletesItOnce) {
    gen->durationRandom = 1.0f;
    gen->AddOneFlyerCompleteFunc([this](int total, int landed) {
        reports.push_back({total, landed});
        if (landed == 2) gen->StopImmediately();
    });
    Fly(gen);
    RunSeconds(3);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{5, 1}, {5, 2}}));
    EXPECT_EQ(completions, 1);
}

// The stop inside the last report gives the one completion expected at 1.5 seconds. The three new
// flyers leave at about 1 second and need another second, so their landings fall into the second
// run.
TEST_F(FlyerTest, ALandingReportThatStartsANewBurstLeavesItAlone) {
    gen->flyerCount = 2;
    bool restarted = false;
    gen->AddOneFlyerCompleteFunc([&](int total, int landed) {
        reports.push_back({total, landed});
        if (landed == 2 && !restarted) {
            restarted = true;
            gen->flyerCount = 3;
            Fly(gen);  // refused: the last flyer still counts as flying
            gen->StopImmediately();
            Fly(gen);
        }
    });
    Fly(gen);
    RunSeconds(1.5);
    EXPECT_EQ(completions, 1) << "the first burst ended through the stop alone";
    RunSeconds(1.5);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(completions, 2);
}

TEST_F(FlyerTest, FlightsRunInRealTime) {
    // A flight on scaled time would never move at scale 0. The scale is restored before the check,
    // so a failure cannot leak it into other tests.
    engine::Time::set_timeScale(0);
    Fly(gen);
    RunSeconds(1.5);
    engine::Time::set_timeScale(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(FlyerTest, PathsStretchTheTemplateOntoStartAndEnd) {
    // Offsets at their largest, so the draws are known.
    engine::Random::SetSource([] { return 0xFFFFFFFFu; });
    // In the case with an offset for every point, sx is 100 / 50 = 2 and sy is 50 / 10 = 5. The
    // inner point (25, 5) becomes (60, 35), and its offset of 1 on y makes that 36. The third
    // offset is not used, because the path ends exactly at E.
    struct Case {
        const char* what;
        std::vector<Vector3> shape;
        std::vector<Vector3> offsets;
        std::vector<Vector3> points;  // from S (10, 10, 5) to E (110, 60, 0)
    } cases[] = {
        {"no template", {}, {}, {{10, 10, 5}, {110, 60, 0}}},
        {"one point", {{3, 3, 3}}, {{1, 2, 3}}, {{11, 12, 8}, {110, 60, 0}}},
        {"stretched on both axes", {{0, 0, 0}, {5, 20, 9}, {50, 10, 0}}, {},
         {{10, 10, 5}, {20, 110, 5}, {110, 60, 0}}},
        {"first and last share x: unscaled", {{0, 0, 0}, {7, 5, 0}, {0, 10, 0}}, {},
         {{10, 10, 5}, {17, 35, 5}, {110, 60, 0}}},
        {"an offset for every point, none read past the last",
         {{0, 0, 0}, {25, 5, 0}, {50, 10, 0}},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {{11, 10, 5}, {60, 36, 5}, {110, 60, 0}}},
        {"fewer offsets than points", {{0, 0, 0}, {25, 5, 0}, {50, 10, 0}}, {{1, 1, 1}},
         {{11, 11, 6}, {60, 35, 5}, {110, 60, 0}}},
    };
    for (const Case& c : cases) {
        // Each case needs a new generator, as the template is read just once, on waking.
        FlyerGenerator* g = Make(c.shape);
        g->pathRandomOffsets = c.offsets;
        EXPECT_EQ(g->WayPoints({10, 10, 5}, {110, 60, 0}), c.points) << c.what;
    }
}

TEST_F(FlyerTest, FlyersEndExactlyAtTheEndPointInTheGeneratorsSpace) {
    // With the generator moved by 1000 on x, the world points (1000, 0, 0) and (1100, 50, 0)
    // become (0, 0, 0) and (100, 50, 0) in its space.
    gen->transform()->localPosition = {1000, 0, 0};
    gen->rotationRandom = {0, 0, 90};
    gen->flyerCount = 1;
    gen->StartFly(coin, {1000, 0, 0}, {1100, 50, 0}, Copy);
    GameObject* flyer = gen->flyingObjects().front();
    EXPECT_EQ(flyer->transform()->localPosition, Vector3(0, 0, 0));
    const float z = flyer->transform()->localEulerAngles().z;
    EXPECT_TRUE(z >= 0 && z <= 90);
    Vector3 landedAt;
    // Replaces the fixture's report. The pointer is still valid here, because the flyer is
    // destroyed after its report.
    gen->AddOneFlyerCompleteFunc([&](int, int) { landedAt = flyer->transform()->localPosition; });
    // Three frames are 0.75 seconds of a 1 second flight, so the flyer is under way but has not
    // landed.
    engine.Frames(3, 0.25);
    EXPECT_NE(flyer->transform()->localPosition, Vector3(0, 0, 0));
    RunSeconds(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(landedAt, Vector3(100, 50, 0));
}

}  // namespace
}  // namespace Corvina
