/*
 * Drives the review routine against a ReviewManager that records its calls and can be told to
 * fail. Each test starts the routine, from Lua or from C++, then steps engine frames so that the
 * awaited operations can finish. The recorded operation names and the captured log lines are then
 * compared with what the two-step flow should leave behind.
 */
#include "services/review/EvaluateMgr.h"

#include <gtest/gtest.h>

#include "host/util/CoroutineUtil.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "services/review/RegisterLua.h"

namespace Corvina {
namespace {

using sdk::review::ReviewErrorCode;
using sdk::review::ReviewManager;

struct ReviewTest : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    void SetUp() override {
        sdk::CallbackQueue::Install();
        sdk::CallbackQueue::Clear();
        ReviewManager::ResetForTests();
        CoroutineUtil::Init(engine::GameObject::Create("Root"));
    }
    void TearDown() override {
        ReviewManager::ResetForTests();
        sdk::CallbackQueue::Clear();
    }
    std::vector<std::string> Ops() {
        std::vector<std::string> ops;
        for (const auto& c : ReviewManager::Journal().Calls()) ops.push_back(c.op);
        return ops;
    }
};

TEST_F(ReviewTest, RequestsThenLaunchesTheFlowFromLua) {
    static bool exposed = false;
    // The registry outlives the fixture, so the static flag keeps a repeated run from registering
    // the classes twice.
    if (!exposed) RegisterReviewLua(lua::Registry::Get());
    exposed = true;
    auto env = lua::Env::Create();
    sdk::testing::LogCapture log;
    env->DoChunk("Corvina.EvaluateMgr.Me:OpenAndroidRatePanel()", "test", lua::Table());
    // No frame has run yet: the routine makes its request inside the Lua call and stops at the
    // first co_await.
    EXPECT_EQ(Ops(), std::vector<std::string>{"request_review_flow"});
    engine.Frames(4);
    EXPECT_EQ(Ops(), (std::vector<std::string>{"request_review_flow", "launch_review_flow"}));
    EXPECT_FALSE(log.Contains("Open Review Error!"));
}

TEST_F(ReviewTest, EachFailedStepIsOneErrorLine) {
    struct Case {
        ReviewErrorCode request, launch;
        std::vector<std::string> ops;
        std::string line;
    };
    const Case cases[] = {
        {ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NoError, {"request_review_flow"},
         "Open Review Error! Code:PlayStoreNotFound"},
        {ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, {"request_review_flow", "launch_review_flow"},
         "Open Review Error! Code:ErrorLaunchingFlow"},
    };
    for (const auto& c : cases) {
        // Ops() returns the whole journal, so the calls of the previous case must be gone before
        // the exact comparison.
        ReviewManager::ResetForTests();
        ReviewManager::SetRequestError(c.request);
        ReviewManager::SetLaunchError(c.launch);
        sdk::testing::LogCapture log;
        EvaluateMgr::Me().OpenAndroidRatePanel();
        engine.Frames(5);
        EXPECT_EQ(Ops(), c.ops);
        // A count of one also shows that a failed request does not go on to report a launch error.
        ASSERT_EQ(log.Count("Open Review Error!"), 1) << c.line;
        EXPECT_TRUE(log.Contains(c.line));
        for (const auto& l : log.lines)
            if (l.text == c.line) {
                EXPECT_EQ(l.type, engine::LogType::Error);
            }
    }
}

}  // namespace
}  // namespace Corvina
