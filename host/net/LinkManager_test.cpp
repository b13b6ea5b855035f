/*
 * Checks when the link manager moves on, by feeding it errors one at a time and reading the link,
 * the counter and the log. The manager is one object per process, so the fixture clears it before
 * and after each test. The last test drives it from a Lua script instead.
 */
#include "host/net/LinkManager.h"

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {

class LinkManagerTest : public ::testing::Test {
protected:
    LinkManager& links = LinkManager::Me();
    std::vector<std::string> lines;
    int hook = 0;
    void SetUp() override {
        links.ResetForTests();
        // Every log line is kept, whatever its type, so a test can compare the exact sequence.
        hook = engine::Debug::AddHook([this](const std::string& c, const std::string&, engine::LogType) { lines.push_back(c); });
    }
    void TearDown() override {
        engine::Debug::RemoveHook(hook);
        links.ResetForTests();
    }
    void Errors(int n) {
        for (int i = 0; i < n; ++i) links.IncreaseErrorTime();
    }
};

// With one link there is nowhere to go, so even 100 errors leave the counter at 0.
TEST_F(LinkManagerTest, OneLinkNeverCountsErrors) {
    EXPECT_EQ(links.GetCurrentLink(), "");
    links.RegisterLink("http://a");
    Errors(100);
    EXPECT_EQ(links.GetCurrentLink(), "http://a");
    EXPECT_EQ(links.currentErrorTime, 0);
}

// Stops one error short of each limit, 4 of 5 and 14 of 15, to show that the move comes exactly on
// the limit.
TEST_F(LinkManagerTest, FifthErrorMovesOnFifteenthOnTheLastWrapsAround) {
    links.RegisterLink("http://a");
    links.RegisterLink("http://b");
    EXPECT_EQ(links.debugLinks, (std::vector<std::string>{"", ""}));
    Errors(4);
    EXPECT_EQ(links.GetCurrentLink(), "http://a");
    Errors(1);
    EXPECT_EQ(links.GetCurrentLink(), "http://b");
    EXPECT_EQ(links.currentErrorTime, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"old link has something wrong http://a", "current link is http://b"}));
    Errors(14);
    EXPECT_EQ(links.GetCurrentLink(), "http://b");
    Errors(1);
    EXPECT_EQ(links.GetCurrentLink(), "http://a");
    EXPECT_EQ(lines.back(), "current link is http://a");
}

// Five errors on the first of two links move the index from 0 to 1.
TEST_F(LinkManagerTest, ReachableFromLua) {
    ExposeLinkManager(lua::Registry::Get());
    auto env = lua::Env::Create();
    env->DoChunk(R"(
        local m = Corvina.LinkManager.Me
        m:RegisterLink("http://x")
        m:RegisterLink("http://y")
        for i = 1, Corvina.LinkManager.MAX_ERROR_NEXT do m:IncreaseErrorTime() end
        m:SetDebugErrorString(0, "p")
        current = m:GetCurrentLink()
        index = m.currentLinkIndex
    )", "test", lua::Table());
    EXPECT_EQ(env->Globals().Get<std::string>("current"), "http://y");
    EXPECT_EQ(env->Globals().Get<int>("index"), 1);
    env->Dispose();
}

}  // namespace
}  // namespace Corvina
