/*
 * Checks the contact pass by placing circles and boxes, running Physics2D::Simulate directly or
 * through engine frames, and comparing what Recorder components on the objects were told. Since a
 * report is made only when a touch starts, the number and order of passes matter as much as the
 * positions. The helpers build one object per shape, and a pair needs at least one object with a
 * body to be reported.
 */
#include "platform/physics2d/Physics2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/ContactHandler2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace engine {
namespace {

// Records what its object is told.
struct Recorder : Behaviour, ContactHandler2D {
    std::vector<std::string> events;
    // Copies, because the collision passed in is valid only during the call; the contact points
    // are copied along with it.
    std::vector<Collision2D> collisions;
    void OnCollisionEnter2D(const Collision2D& c) override {
        events.push_back("collide " + c.gameObject->name);
        collisions.push_back(c);
    }
    void OnTriggerEnter2D(Collider2D* other) override { events.push_back("trigger " + other->gameObject()->name); }
};

class Physics2DTest : public ::testing::Test {
protected:
    TestEngine engine_;
    // The remembered pairs are static and would otherwise carry over from one test to the next.
    void SetUp() override { Physics2D::Reset(); }

    GameObject* Circle(const std::string& name, Vector3 pos, float radius, bool body = false, bool trigger = false) {
        auto* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        auto* c = go->AddComponent<CircleCollider2D>();
        c->m_Radius = radius;
        c->m_IsTrigger = trigger;
        if (body) go->AddComponent<Rigidbody2D>();
        return go;
    }
    // Boxes never get a body here, so they are reported only against a circle created with body
    // set.
    GameObject* Box(const std::string& name, Vector3 pos, Vector2 size, bool trigger = false) {
        auto* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        auto* b = go->AddComponent<BoxCollider2D>();
        b->m_Size = size;
        b->m_IsTrigger = trigger;
        return go;
    }
};

TEST_F(Physics2DTest, ContactIsReportedOncePerStartOfTouch) {
    auto* ball = Circle("ball", {0, 0, 0}, 0.5f, true);
    auto* rec = ball->AddComponent<Recorder>();
    auto* peg = Circle("peg", {0.75f, 0, 0}, 0.5f);
    auto* pegRec = peg->AddComponent<Recorder>();

    Physics2D::Simulate();
    Physics2D::Simulate();  // still touching: nothing new
    ASSERT_EQ(rec->events, std::vector<std::string>{"collide peg"});
    EXPECT_EQ(pegRec->events, std::vector<std::string>{"collide ball"});
    // The point lies on the peg's surface, the normal points at the receiver.
    const ContactPoint2D& c = rec->collisions[0].contacts.at(0);
    // The peg's centre at 0.75 less its radius 0.5 gives 0.25. Both sides receive this same point,
    // with opposite normals.
    EXPECT_FLOAT_EQ(c.point.x, 0.25f);
    EXPECT_FLOAT_EQ(c.point.y, 0.0f);
    EXPECT_FLOAT_EQ(c.normal.x, -1.0f);
    EXPECT_FLOAT_EQ(pegRec->collisions[0].contacts.at(0).normal.x, 1.0f);

    ball->transform()->localPosition = {-5, 0, 0};
    // This pass drops the pair from the remembered set. Without it the ball would be back before
    // anyone noticed it had left, and no second contact would be reported.
    Physics2D::Simulate();
    ball->transform()->localPosition = {0, 0, 0};
    Physics2D::Simulate();
    EXPECT_EQ(rec->events.size(), 2u);
}

TEST_F(Physics2DTest, TriggersReportCrossingsAndPairsWithoutABodyAreSkipped) {
    auto* ball = Circle("ball", {0, 0, 0}, 0.5f, true);
    auto* rec = ball->AddComponent<Recorder>();
    // The box covers y from 0.3 to 0.5. Its closest point to the ball is (0, 0.3), within the
    // radius of 0.5.
    Box("Port1", {0, 0.4f, 0}, {4, 0.2f}, true);
    auto* a = Circle("pegA", {10, 0, 0}, 1);
    auto* aRec = a->AddComponent<Recorder>();
    Circle("pegB", {10.5f, 0, 0}, 1);  // overlaps pegA, but neither has a body

    Physics2D::Simulate();
    EXPECT_EQ(rec->events, std::vector<std::string>{"trigger Port1"});
    EXPECT_TRUE(aRec->events.empty());
}

TEST_F(Physics2DTest, ShapesFollowWorldScaleAndBoxesGiveTheirClosestPoint) {
    auto* ball = Circle("ball", {0, 0, 0}, 0.5f, true);
    auto* rec = ball->AddComponent<Recorder>();
    auto* wall = Box("wall1", {1.5f, 0, 0}, {1, 4});
    wall->transform()->localScale = {1, 1, 0};  // boards flatten z
    Physics2D::Simulate();
    EXPECT_TRUE(rec->events.empty());  // 0.5 + 0.5 < 1.5

    wall->transform()->localScale = {2, 1, 0};  // half width 1: touches at x = 0.5
    // The wall's left face is now at 1.5 - 1 = 0.5, exactly one radius from the ball's centre. The
    // circle-box test rejects only larger distances, so bare touching counts as contact.
    Physics2D::Simulate();
    ASSERT_EQ(rec->events, std::vector<std::string>{"collide wall1"});
    EXPECT_FLOAT_EQ(rec->collisions[0].contacts[0].point.x, 0.5f);
    EXPECT_FLOAT_EQ(rec->collisions[0].contacts[0].normal.x, -1.0f);
}

TEST_F(Physics2DTest, HandlerThatDestroysItsObjectStopsFurtherReports) {
    struct Ender : Behaviour, ContactHandler2D {
        int calls = 0;
        void OnCollisionEnter2D(const Collision2D&) override {
            ++calls;
            Object::Destroy(gameObject());
        }
    };
    auto* ball = Circle("ball", {0, 0, 0}, 0.5f, true);
    auto* ender = ball->AddComponent<Ender>();
    // Both pegs overlap the ball in the same pass, so two contacts are queued before any report
    // goes out. The first report requests the ball's destruction, and the check before the second
    // one then skips it.
    Circle("p1", {0.5f, 0, 0}, 0.5f);
    Circle("p2", {-0.5f, 0, 0}, 0.5f);
    Physics2D::Simulate();
    EXPECT_EQ(ender->calls, 1);
}

TEST_F(Physics2DTest, RunsInTheFixedStepOfThePlayerLoop) {
    // Attaching happens once per process and is not undone, so from here on engine frames in later
    // tests run the pass too.
    Physics2D::AttachToPlayerLoop();
    auto* ball = Circle("ball", {0, 0, 0}, 0.5f, true);
    auto* rec = ball->AddComponent<Recorder>();
    Circle("peg", {0.5f, 0, 0}, 0.5f);
    engine_.Frames(2, 0.01);  // the first frame has no duration: 0.01 s, no fixed step yet
    EXPECT_TRUE(rec->events.empty());
    // The third frame brings the elapsed time to 0.02 s, enough for the first fixed step and its
    // single contact pass.
    engine_.Frames(1, 0.01);
    EXPECT_EQ(rec->events.size(), 1u);
}

}  // namespace
}  // namespace engine
