// The outside services as a Lua game reaches them in the running host: store,
// social login, Apple sign-in, review, sound banks and local notifications.
#include <gtest/gtest.h>

#include "host/entry/SlotsGameManager.h"
#include "platform/device/AndroidBridge.h"
#include "platform/sdk/audio/AudioEngine.h"
#include "platform/sdk/notifications/NotificationPlugin.h"
#include "platform/sdk/review/ReviewManager.h"
#include "platform/sdk/social/SocialSdk.h"
#include "platform/sdk/store/StoreSdk.h"
#include "tests/support/HostHarness.h"

namespace {

// Progress comes back through callbacks: OnCsInitialized starts the purchase, OnCsPurchasePending
// finishes it, and each step appends to the local events table. LuaGlobal can only read globals,
// so the update function joins events into the global done, which the test then polls.
const char* kEntry = R"(
    local events = {}
    local function add(s) events[#events + 1] = s end
    shop = {
        OnCsInitialized = function(self) add("init"); Corvina.PurchaseMgr.Me:StartPurchase("coins") end,
        OnCsPurchasePending = function(self, id, receipt, product)
            add("pending:" .. id .. ":" .. product.definition.storeSpecificId)
            add("finished:" .. tostring(Corvina.PurchaseMgr.Me:FinishPurchase(id)))
        end,
    }
    Corvina.PurchaseMgr.Me:Init('[{"pid":"coins","ptype":0,"varient":[{"id":"gp.coins","store":"fake"}]}]', true, shop)
    Corvina.SoundBankUtil.Init()
    Corvina.SoundBankUtil.LoadBank("Lobby", false, false)
    Corvina.SoundBankUtil.PostEvent("Play_Music")
    local N = Corvina.LocalNotification
    notification = N.SendNotificationFast(Engine.TimeSpan.FromMinutes(30), "Bonus", "Come back",
        Engine.Color32.New(255, 0, 0, 255), true, true, false, "", "", "daily", "", { N.Action.New("open", "Open", "") })
    Corvina.EvaluateMgr.Me:OpenAndroidRatePanel()
    apple = tostring(Corvina.AppleUtility.Me:IsAppAuthSupported())
    Corvina.FacebookUtility.Me:FbLogin({ "public_profile" }, shop, function(self, ok) add("login:" .. tostring(ok)) end)
    Corvina.SlotsGameManager.Me:SetLuaMgrUpdate({}, function() done = table.concat(events, ",") end)
)";

// The purchase runs to its end before the login is answered, so the first check can compare the
// whole event string and the login only adds to it afterwards.
TEST(ServicesLuaTest, TheGameReachesEveryServiceThroughTheHost) {
    HostHarness h;
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", kEntry}}));
    ASSERT_TRUE(h.RunUntil([&] { return h.LuaGlobal("done").find("finished") != std::string::npos; }, 200))
        << h.LuaGlobal("done");
    // "coins" is the pid the script bought, while "gp.coins" is the id listed under "varient", so
    // this also checks the mapping between the two.
    EXPECT_EQ(h.LuaGlobal("done"), "init,pending:coins:gp.coins,finished:true");
    EXPECT_EQ(h.LuaGlobal("apple"), "false");

    // The login stays open until the test answers it. A null answer must reach the Lua callback as
    // ok being false, giving "login:false".
    sdk::social::SocialSdk::AnswerLogin(nullptr);
    ASSERT_TRUE(h.RunUntil([&] { return h.LuaGlobal("done").find("login:false") != std::string::npos; }, 10));

    EXPECT_EQ(sdk::audio::AudioEngine::LoadedBanks().count("Lobby.bnk"), 1u);
    EXPECT_EQ(sdk::audio::AudioEngine::Journal().CallsOf("post_event").size(), 1u);
    EXPECT_EQ(sdk::review::ReviewManager::Journal().CallsOf("launch_review_flow").size(), 1u);
    // LuaNumber gives 0 when the global is absent, so the ASSERT below must come before at(),
    // which throws for an unknown id.
    const int id = static_cast<int>(h.LuaNumber("notification"));
    ASSERT_EQ(sdk::notifications::NotificationPlugin::Scheduled().count(id), 1u);
    const auto& args = sdk::notifications::NotificationPlugin::Scheduled().at(id).args;
    // The script's 30 minutes arrive as milliseconds: 30 * 60 * 1000 = 1800000.
    EXPECT_EQ(engine::AndroidBridge::Describe(args[1]), "long:1800000");
    // Red 255 with green and blue 0 packs to 255 * 65536 = 16711680; the alpha of 255 does not
    // appear in the number.
    EXPECT_EQ(engine::AndroidBridge::Describe(args[11]), "int:16711680");
}

}  // namespace
