/*
 * Drives the ball by calling its handlers directly, without a running physics layer. Ball builds
 * and starts a ball with fixed filters, and Feed turns one scripted Contact into the matching
 * trigger or collision call. Runs that pass the filters land in a store kept in a scratch folder,
 * where the tests read them back. The two Gaussian tests use no fixture and control the engine's
 * random source instead.
 */
#include "pinball/recorder/Bounce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "pinball/recorder/Obstacle.h"
#include "pinball/store/PinBallDataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TestEngine.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"

namespace Corvina {
namespace {

namespace fs = std::filesystem;

// A recorder-mode store in a fresh working folder.
class RecorderStore {
public:
    // The process id keeps test processes running at once apart. The folder change comes before
    // FakeMe, so relative paths the store uses resolve inside the scratch folder.
    RecorderStore() : dir_(fs::temp_directory_path() / ("bounce_test_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        PinBallDataManager::Reset();
        PinBallDataManager::FakeMe();
    }
    ~RecorderStore() {
        // The store goes first, and the working folder is switched back before the scratch folder
        // is deleted, so the process is not left in a removed folder.
        PinBallDataManager::Reset();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    const All_moves& data() const { return PinBallDataManager::Me().data(); }

private:
    fs::path dir_, old_;
};

// One scripted event: Trigger enters a collider, Peg hits an Obstacle with the given index, End
// hits an object without one. The index matters only for Peg.
struct Contact {
    enum Kind { Trigger, Peg, End } kind;
    std::string name;
    int index = 0;
};

class BounceTest : public ::testing::Test {
protected:
    // Declared before store_, so the engine is built first and destroyed last.
    engine::TestEngine engine_;
    RecorderStore store_;

    Bounce* Ball() {
        auto* go = engine::GameObject::Create("ball");
        auto* b = go->AddComponent<Bounce>();
        b->bounceFilter = {{5, 3}, {6, 3}, {7, 3}};
        b->bucketFilter = {"reward11"};
        // Called by hand, as these tests run no frames.
        b->Start();
        return b;
    }
    // Feeds one contact as the physics layer would.
    void Feed(Bounce* ball, const Contact& c) {
        auto* other = engine::GameObject::Create(c.name);
        auto* col = other->AddComponent<engine::CircleCollider2D>();
        if (c.kind == Contact::Trigger) return ball->OnTriggerEnter2D(col);
        if (c.kind == Contact::Peg) other->AddComponent<Obstacle>()->index = c.index;
        engine::Collision2D hit;
        hit.gameObject = other;
        hit.collider = col;
        // For a ball at the origin this contact gives a normal pointing straight up.
        hit.contacts.push_back({{0, -1}, {0, 1}});
        ball->OnCollisionEnter2D(hit);
    }
};

// In the first case pegs 5, 6, 5 give counts 2, 1 and 0 for the watched 5, 6 and 7, hence the
// middle of the key.
TEST_F(BounceTest, MoveKeyFromScriptedContacts) {
    using C = Contact;
    struct Case {
        std::vector<Contact> contacts;
        std::string key;  // "" = discarded
    } cases[] = {
        // first port, last bucket; walls counted but not watched; unwatched pegs ignored
        {{{C::Trigger, "Port2"}, {C::Peg, "p", 5}, {C::Trigger, "Port4"}, {C::Peg, "p", 6}, {C::Peg, "p", 5},
          {C::Peg, "wall1", 1001}, {C::Peg, "p", 9}, {C::Trigger, "reward3"}, {C::Trigger, "reward7"}, {C::End, "DeadPool"}},
         "Port2%2%1%0%reward7"},
        {{{C::Trigger, "Port1"}, {C::End, "DeadPool"}}, ""},  // never reached a bucket
        {{{C::Trigger, "Port1"}, {C::Trigger, "reward11"}, {C::End, "DeadPool"}}, ""},  // filtered bucket
        {{{C::Trigger, "Port5"}, {C::Peg, "p", 7}, {C::Peg, "p", 7}, {C::Peg, "p", 7}, {C::Trigger, "reward1"},
          {C::End, "DeadPool"}},
         "Port5%0%0%3%reward1"},
        {{{C::Trigger, "Port5"}, {C::Peg, "p", 7}, {C::Peg, "p", 7}, {C::Peg, "p", 7}, {C::Peg, "p", 7},
          {C::Trigger, "reward1"}, {C::End, "DeadPool"}},
         ""},  // a watched peg hit four times
    };
    // The cases share one store, so the number of stored runs carries over from case to case.
    int kept = 0;
    for (const Case& c : cases) {
        Bounce* ball = Ball();
        for (const Contact& contact : c.contacts) Feed(ball, contact);
        EXPECT_TRUE(ball->gameObject()->IsDestroyRequested());
        const auto& dic = store_.data().movedic();
        if (c.key.empty()) {
            EXPECT_EQ(store_.data().allmoves_size(), kept) << "a discarded run was stored";
        } else {
            ++kept;
            ASSERT_TRUE(dic.count(c.key)) << c.key;
            EXPECT_EQ(store_.data().allmoves_size(), kept);
        }
    }
    const Pinball_moves& first = store_.data().allmoves(0);
    EXPECT_EQ(first.port(), "Port2");
    EXPECT_EQ(first.bucket(), "reward7");
    // The hits are 5, 6, 5, 1001, 9 in that order; the rewards group them as 5 twice, 6 once and 9
    // once.
    ASSERT_EQ(first.hits_size(), 5);
    EXPECT_EQ(first.hits(3).obstacleindex(), 1001);
    // rewards keep pegs 1..99 only, ascending
    ASSERT_EQ(first.rewards_size(), 3);
    EXPECT_EQ(first.rewards(0).rewardid(), 5);
    EXPECT_EQ(first.rewards(0).count(), 2);
    EXPECT_EQ(first.rewards(2).rewardid(), 9);
}

TEST_F(BounceTest, BounceReflectsScalesAndLogsTheHit) {
    Bounce* ball = Ball();
    // With both bounds 0 the mean and sigma are 0, so any draw gives angle 0.
    ball->angleDeviation = {0, 0};  // no jitter
    ball->transform()->localPosition = {0, 1, 0};
    ball->velocity = {0.25f, -0.5f, 0};
    ball->frameIndex = 7;
    auto* peg = engine::GameObject::Create("peg");
    auto* col = peg->AddComponent<engine::CircleCollider2D>();
    auto* o = peg->AddComponent<Obstacle>();
    o->index = 12;
    o->elastic = 0.5f;
    engine::Collision2D hit;
    hit.gameObject = peg;
    hit.collider = col;
    hit.contacts.push_back({{0, 0}, {0, 1}});  // straight below the ball
    ball->OnCollisionEnter2D(hit);
    // The normal is (0, 1), so (0.25, -0.5) reflects to (0.25, 0.5), and elastic 0.5 halves it.
    EXPECT_FLOAT_EQ(ball->velocity.x, 0.125f);
    EXPECT_FLOAT_EQ(ball->velocity.y, 0.25f);
    EXPECT_EQ(ball->velocity.z, 0.0f);
    ASSERT_EQ(ball->result.h.size(), 1u);
    EXPECT_EQ(ball->result.h[0].f, 7);
    EXPECT_EQ(ball->result.h[0].i, 12);
    EXPECT_EQ(ball->result.h[0].p.y, 1.0f);
    EXPECT_FLOAT_EQ(ball->result.h[0].v.y, 0.25f);
}

TEST_F(BounceTest, FixedStepIntegratesGravityAsDisplacementPerStep) {
    Bounce* ball = Ball();
    ball->gravity = -10.0f;
    engine::Time::set_fixedDeltaTime(0.02f);
    ball->FixedUpdate();
    EXPECT_EQ(ball->frameIndex, 2);
    // -10 * 0.02 = -0.2, and the position moves by that whole amount in one step.
    EXPECT_FLOAT_EQ(ball->velocity.y, -0.2f);
    EXPECT_FLOAT_EQ(ball->transform()->localPosition.y, -0.2f);
}

TEST(BounceGaussian, MeanAndSpreadStayWithinTheRange) {
    engine::Random::SetSource(nullptr);
    // A fixed seed repeats the same draws, so the result does not vary between runs.
    engine::Random::InitState(1234);
    const int n = 200000;
    double sum = 0, sq = 0;
    for (int i = 0; i < n; ++i) {
        const double v = Bounce::NextGaussianDouble(-0.2, 0.2);
        ASSERT_GE(v, -0.2);
        ASSERT_LE(v, 0.2);
        sum += v;
        sq += v * v;
    }
    const double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
    // The standard error of the mean is about 0.067 / sqrt(200000) = 0.00015, well under the
    // tolerance.
    EXPECT_NEAR(mean, 0.0, 0.001);
    EXPECT_NEAR(sd, 0.2 / 3, 0.002);  // clamping at 3 sigma trims it slightly
}

TEST(BounceGaussian, ZeroRadiusDrawIsRejected) {
    // 2^31 / (2^32 - 1) rounds to 0.5f: a = b = 0, then s = 0, which must be drawn again.
    std::vector<uint32_t> draws = {2147483648u, 2147483648u, 3221225472u, 2147483648u};
    size_t next = 0;
    // at() throws on a fifth draw, so the loop cannot run past the scripted values unnoticed.
    engine::Random::SetSource([&] { return draws.at(next++); });
    // The range -3..3 gives mean 0 and sigma 1, so the result is z itself.
    const double v = Bounce::NextGaussianDouble(-3, 3);
    // Removed before the checks, because the lambda refers to local variables.
    engine::Random::SetSource(nullptr);
    EXPECT_EQ(next, 4u);
    EXPECT_TRUE(std::isfinite(v));
    // a = 0.5, b = 0: s = 0.25, z = 0.5 * sqrt(-2 ln 0.25 / 0.25) = sqrt(2 ln 4)
    EXPECT_NEAR(v, std::sqrt(2 * std::log(4.0)), 1e-6);
}

}  // namespace
}  // namespace Corvina
