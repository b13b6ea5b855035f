/*
 * Drives the queue with engine frames to pin down when callbacks run and that one throwing
 * callback does not stop the next. The fixture empties the queue around each test, since its
 * contents are shared by the whole process.
 */
#include "platform/sdk/common/CallbackQueue.h"

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/sdk/common/StandInTestSupport.h"

namespace sdk {
namespace {

struct CallbackQueueTest : ::testing::Test {
    // A member, so it exists before SetUp installs the delivery step and is still alive in
    // TearDown.
    engine::TestEngine engine;
    void SetUp() override {
        CallbackQueue::Install();
        CallbackQueue::Clear();
    }
    void TearDown() override { CallbackQueue::Clear(); }
};

TEST_F(CallbackQueueTest, DeliversInTheFrameAfterNotTheSame) {
    std::vector<std::string> order;
    struct Poster : engine::Behaviour {
        std::vector<std::string>* order;
        int frame = 0;
        void Update() override {
            ++frame;
            // Posted during Update of frame 1, when that frame's EarlyUpdate step has already
            // passed, so it lands between update1 and update2.
            if (frame == 1) CallbackQueue::Post([o = order] { o->push_back("callback"); });
            order->push_back("update" + std::to_string(frame));
        }
    };
    auto* go = engine::GameObject::Create("poster");
    go->AddComponent<Poster>()->order = &order;
    engine.Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"update1", "callback", "update2"}));
}

TEST_F(CallbackQueueTest, CallbackQueuedByACallbackWaitsAFrame) {
    int outer = 0, inner = 0;
    CallbackQueue::Post([&] {
        ++outer;
        // Deliver has already swapped out its batch here, so this goes into the emptied list:
        // inner is 0 after one frame and 1 after two.
        CallbackQueue::Post([&] { ++inner; });
    });
    engine.Frames(1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    engine.Frames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(CallbackQueueTest, ThrowingCallbackIsLoggedAndOthersRun) {
    testing::LogCapture log;
    int ran = 0;
    CallbackQueue::Post([] { throw std::runtime_error("handler broke"); });
    // Queued behind the throwing callback, so ran reaches 1 only if Deliver carries on after its
    // catch.
    CallbackQueue::Post([&] { ++ran; });
    engine.Frames(1);
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(log.Contains("handler broke"));
    EXPECT_EQ(log.lines.back().type, engine::LogType::Exception);
}

}  // namespace
}  // namespace sdk
