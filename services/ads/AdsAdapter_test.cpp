/*
 * Drives the adapter with fired SDK events and checks what it asks of the SDK, read back from the
 * SDK's journal of calls. StartUp performs the boot sequence, Fire sends one event and runs a
 * frame to deliver it, and Loads counts load requests by format. AdsLuaTest adds a Lua environment
 * with a table that records the close callbacks. Adapter, SDK and callback queue are process-wide,
 * so they are reset both before and after each test.
 */
#include "services/ads/AdsAdapter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "host/util/LogUtil.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/core/Time.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/attribution/AttributionSdk.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "services/ads/RegisterLua.h"

namespace Corvina {
namespace {

using sdk::ads::AdEvent;
using sdk::ads::AdEventArgs;
using sdk::ads::AdFormat;
using sdk::ads::AdsSdk;

const std::string kKey = std::string(80, 'K') + "abc123";  // 86 letters and digits
const std::string kInter = "0123456789abcdef";
const std::string kReward = "fedcba9876543210";

struct AdsTest : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    AdsAdapter& ads = AdsAdapter::Me();

    void SetUp() override {
        // The Lua registry outlives the fixture, so the classes are registered once for the whole
        // test program.
        static bool exposed = false;
        if (!exposed) RegisterAdsLua(lua::Registry::Get());
        exposed = true;
        // The ids have to be in the environment before ads.ResetForTests below, which reads them
        // again; the reference member has already created the adapter by now.
        setenv("CORVINA_ADS_SDK_KEY", kKey.c_str(), 1);
        setenv("CORVINA_ADS_INTERSTITIAL_ID", kInter.c_str(), 1);
        setenv("CORVINA_ADS_REWARDED_ID", kReward.c_str(), 1);
        sdk::CallbackQueue::Install();
        sdk::CallbackQueue::Clear();
        AdsSdk::ResetForTests();
        sdk::attribution::AttributionSdk::ResetForTests();
        ads.ResetForTests();
        LogUtil::enableLog = true;
    }
    void TearDown() override {
        LogUtil::enableLog = false;
        ads.ResetForTests();
        AdsSdk::ResetForTests();
        sdk::CallbackQueue::Clear();
        unsetenv("CORVINA_ADS_SDK_KEY");
        unsetenv("CORVINA_ADS_INTERSTITIAL_ID");
        unsetenv("CORVINA_ADS_REWARDED_ID");
    }
    // Boot, Lua start and a successful SDK start, delivered.
    void StartUp() {
        ads.Init();
        ads.InitSDK();
        AdsSdk::FireSdkInitialized({true, "US"});
        // The SDK's answer reaches the adapter during the next frame, so nothing is set up until
        // one has run.
        engine.Frames(1);
    }
    void Fire(AdFormat f, AdEvent e, AdEventArgs a = {}) {
        if (a.adUnitId.empty()) a.adUnitId = f == AdFormat::Interstitial ? kInter : kReward;
        AdsSdk::Fire(f, e, a);
        engine.Frames(1);
    }
    size_t Loads(AdFormat f) {
        size_t n = 0;
        for (const auto& c : AdsSdk::Journal().CallsOf("load"))
            if (*c.args.Find("format")->AsString() == sdk::ads::ToString(f)) ++n;
        return n;
    }
    size_t Shows() { return AdsSdk::Journal().CallsOf("show").size(); }
    // Seconds of real time until the unit is loaded again (frames of 0.25 s).
    double SecondsUntilReload(AdFormat f) {
        // Counts load calls rather than watching the timer. The limit of 200 seconds lies well
        // above the longest wait of 64, so a reload that never comes ends the loop with 200 and
        // fails the comparison.
        const size_t before = Loads(f);
        double t = 0;
        while (Loads(f) == before && t < 200) {
            engine.Frames(1, 0.25);
            t += 0.25;
        }
        return t;
    }
};

TEST_F(AdsTest, InitPreparesOnceAndInitSdkStartsOnce) {
    ads.Init();
    ads.Init();  // a later boot
    EXPECT_TRUE(ads.Inited());
    EXPECT_FALSE(ads.SDKInited());
    ads.InitSDK();
    ads.InitSDK();
    std::vector<std::string> ops;
    for (const auto& c : AdsSdk::Journal().Calls()) ops.push_back(c.op);
    // The handler comes before the key and both before the start; the repeated calls add no
    // entries.
    EXPECT_EQ(ops, (std::vector<std::string>{"set_verbose_logging", "set_sdk_initialized_handler", "set_sdk_key",
                                             "initialize_sdk"}));
    EXPECT_EQ(*AdsSdk::Journal().CallsOf("set_verbose_logging")[0].args.Find("on"), sdk::Value(false));
    EXPECT_EQ(*AdsSdk::Journal().CallsOf("set_sdk_key")[0].args.Find("sdk_key")->AsString(), kKey);
    EXPECT_TRUE(ads.UseDelayInit());
}

TEST_F(AdsTest, SdkReadyRegistersHandlersInOrderAndLoadsBothUnits) {
    StartUp();
    EXPECT_EQ(AdsSdk::Registrations(),
              (std::vector<std::string>{
                  "interstitial.loaded", "interstitial.load_failed", "interstitial.displayed", "interstitial.clicked",
                  "interstitial.hidden", "interstitial.display_failed", "interstitial.revenue_paid",
                  "rewarded.loaded", "rewarded.load_failed", "rewarded.displayed", "rewarded.clicked",
                  "rewarded.revenue_paid", "rewarded.hidden", "rewarded.display_failed", "rewarded.reward_received"}));
    auto loads = AdsSdk::Journal().CallsOf("load");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(*loads[0].args.Find("ad_unit")->AsString(), kInter);
    EXPECT_EQ(*loads[1].args.Find("ad_unit")->AsString(), kReward);
    // Requesting a load is not enough: the unit is ready only after its Loaded event, and the
    // interstitial stays unready because it got none.
    EXPECT_FALSE(ads.IsRewardReady());
    Fire(AdFormat::Rewarded, AdEvent::Loaded);
    EXPECT_TRUE(ads.IsRewardReady());
    EXPECT_FALSE(ads.IsInterstitialReady("any"));
}

TEST_F(AdsTest, FailedSdkStartSetsNothingUp) {
    sdk::testing::LogCapture log;
    ads.Init();
    ads.InitSDK();
    AdsSdk::FireSdkInitialized({false, "DE"});
    engine.Frames(1);
    EXPECT_TRUE(log.Contains("===> InitSDKFailed Callback at countrycode: DE"));
    EXPECT_TRUE(AdsSdk::Registrations().empty());
    EXPECT_EQ(Loads(AdFormat::Interstitial) + Loads(AdFormat::Rewarded), 0u);
    EXPECT_FALSE(ads.IsRewardReady());
    EXPECT_FALSE(ads.IsInterstitialReady("m"));
}

TEST_F(AdsTest, FailedLoadsBackOffInRealTimeAndSuccessRestartsTheSequence) {
    StartUp();
    // At half speed a wait in game time would last twice as long in real seconds, so 2 would
    // measure as about 4.
    engine::Time::set_timeScale(0.5);  // real time, not game time
    // Failure n waits 2 to the power n seconds up to the sixth; the seventh shows the limit of 64.
    // The tolerance is just over one frame of 0.25.
    for (double expected : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0}) {
        Fire(AdFormat::Interstitial, AdEvent::LoadFailed);
        EXPECT_NEAR(SecondsUntilReload(AdFormat::Interstitial), expected, 0.26) << expected;
    }
    EXPECT_EQ(ads.RetryAttempt(), 7);
    Fire(AdFormat::Interstitial, AdEvent::Loaded);
    EXPECT_EQ(ads.RetryAttempt(), 0);
    Fire(AdFormat::Interstitial, AdEvent::LoadFailed);
    EXPECT_NEAR(SecondsUntilReload(AdFormat::Interstitial), 2.0, 0.26);
    EXPECT_EQ(ads.RewardRetryAttempt(), 0);  // separate counters
    engine::Time::set_timeScale(1);
}

TEST_F(AdsTest, BackOffReloadSurvivesTheLaunchSceneReload) {
    engine::SceneManager::Register("GameLaunch", [](engine::Scene&) {});
    StartUp();
    Fire(AdFormat::Rewarded, AdEvent::LoadFailed);
    // Loading the scene removes ordinary objects in the middle of the wait; the coroutine goes on
    // because its host is kept across scene loads.
    engine::SceneManager::LoadSceneNow("GameLaunch");
    ads.ResetLua();
    // 2.26 is the first wait of 2 seconds plus one frame and a little rounding room.
    EXPECT_LE(SecondsUntilReload(AdFormat::Rewarded), 2.26);
}

TEST_F(AdsTest, DisplayFailureReloadsAndKeepsPlaying) {
    StartUp();
    ads.ShowRewardAd("spin_bonus");
    EXPECT_TRUE(ads.IsPlaying());
    const size_t before = Loads(AdFormat::Rewarded);
    Fire(AdFormat::Rewarded, AdEvent::DisplayFailed);
    // The reload comes within the same frame, with no back-off wait. IsPlaying stays true because
    // it is Hidden that clears it, and none was fired.
    EXPECT_EQ(Loads(AdFormat::Rewarded), before + 1);
    EXPECT_TRUE(ads.IsPlaying());
}

TEST_F(AdsTest, EmptyOrAbsentMomentShowsNothing) {
    StartUp();
    // Both values return before _isPlaying is set, which the last check confirms.
    for (auto m : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        ads.ShowInterstitialAd(m);
        ads.ShowRewardAd(m);
    }
    EXPECT_EQ(Shows(), 0u);
    EXPECT_FALSE(ads.IsPlaying());
}

TEST_F(AdsTest, RevenueGoesToAttribution) {
    StartUp();
    // The values all differ, so a field copied into the wrong place shows; comparing the whole
    // dictionary also catches an extra one.
    sdk::ads::AdInfo info{kInter, "NetA", "lobby", 0.0125};
    Fire(AdFormat::Interstitial, AdEvent::RevenuePaid, {kInter, info, {}, {}});
    auto r = sdk::attribution::AttributionSdk::Journal().CallsOf("track_ad_revenue");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].args, (sdk::Dict{{"source", AdsAdapter::AdRevenueSource},
                                    {"revenue", 0.0125},
                                    {"currency", "USD"},
                                    {"network", "NetA"},
                                    {"ad_unit", kInter},
                                    {"placement", "lobby"}}));
}

TEST_F(AdsTest, AccountValuesStayOutOfLogAndRecordFile) {
    // Capturing starts before StartUp so that the lines logged during the boot are covered too.
    sdk::testing::LogCapture log;
    StartUp();
    ads.ShowInterstitialAd("m1");
    Fire(AdFormat::Interstitial, AdEvent::LoadFailed);
    Fire(AdFormat::Interstitial, AdEvent::Hidden);
    Fire(AdFormat::Rewarded, AdEvent::Loaded);
    // Confirms that the events and the unit were live, so the missing ids mean they were withheld
    // rather than unused.
    EXPECT_TRUE(ads.IsRewardReady());
    EXPECT_TRUE(log.Contains("OnInterstitialHiddenEvent"));
    for (const auto& secret : {kKey, kInter, kReward}) EXPECT_FALSE(log.Contains(secret)) << secret;
    std::ifstream f(AdsSdk::Journal().FilePath());
    std::stringstream text;
    text << f.rdbuf();
    // The file must hold the call itself, otherwise the checks for missing values would pass on an
    // empty file.
    EXPECT_NE(text.str().find("set_sdk_key"), std::string::npos);
    for (const auto& secret : {kKey, kInter, kReward}) EXPECT_EQ(text.str().find(secret), std::string::npos) << secret;
}

// Both overrides call the base ones: its SetUp registers the classes before env is created, and
// its TearDown clears the adapter again after env has gone.
struct AdsLuaTest : AdsTest {
    std::shared_ptr<lua::Env> env;
    void SetUp() override {
        AdsTest::SetUp();
        env = lua::Env::Create();
        // Each callback appends one line such as self/R/bonus/true. The first part tells whether
        // the table itself was passed as self, as a Lua method call would do.
        Run(R"(
            calls = {}
            adsMgr = {
                OnInterstitialDidClose = function(self, m) calls[#calls + 1] = (self == adsMgr and "self" or "?") .. "/I/" .. m end,
                OnRewardDidClose = function(self, m, r) calls[#calls + 1] = (self == adsMgr and "self" or "?") .. "/R/" .. m .. "/" .. tostring(r) end,
            }
        )");
    }
    void TearDown() override {
        // Makes the adapter let go of its Lua table while the environment still exists.
        ads.ResetForTests();
        env.reset();
        AdsTest::TearDown();
    }
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    std::vector<std::string> Calls() { return env->Globals().Get<std::vector<std::string>>("calls"); }
};

TEST_F(AdsLuaTest, ClosesReachTheBoundTableWithMomentAndReward) {
    StartUp();
    Run(R"(
        local a = Corvina.AdsAdapter.Me
        a:BindLua(adsMgr)
        a:ShowInterstitialAd("level_up")
        playing = a:IsPlaying()
    )");
    EXPECT_TRUE(env->Globals().Get<bool>("playing"));
    Fire(AdFormat::Interstitial, AdEvent::Hidden);
    EXPECT_FALSE(ads.IsPlaying());

    Run(R"(Corvina.AdsAdapter.Me:ShowRewardAd("bonus"))");
    Fire(AdFormat::Rewarded, AdEvent::RewardReceived);
    Fire(AdFormat::Rewarded, AdEvent::Hidden);
    Run(R"(Corvina.AdsAdapter.Me:ShowRewardAd("bonus2"))");  // clears the flag
    Fire(AdFormat::Rewarded, AdEvent::Hidden);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"self/I/level_up", "self/R/bonus/true", "self/R/bonus2/false"}));
}

TEST_F(AdsLuaTest, CloseWithoutTableOrFunctionStillReloadsAndClears) {
    StartUp();
    // No table bound, then a table without the function, then after a soft restart.
    for (const char* bind : {"", "Corvina.AdsAdapter.Me:BindLua({})", "Corvina.AdsAdapter.Me:BindLua(adsMgr)"}) {
        Run(bind);
        // The soft restart case binds the table and then drops it from the C++ side, so it ends
        // with nothing bound.
        if (std::string(bind).find("adsMgr") != std::string::npos) ads.ResetLua();
        ads.ShowInterstitialAd("m");
        const size_t before = Loads(AdFormat::Interstitial);
        Fire(AdFormat::Interstitial, AdEvent::Hidden);
        EXPECT_EQ(Loads(AdFormat::Interstitial), before + 1) << bind;
        EXPECT_FALSE(ads.IsPlaying()) << bind;
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AdsLuaTest, LuaReadsTheFlags) {
    // Init leaves SDKInited false, since starting the SDK is a separate call. ForceShowDebug has
    // to be callable and do nothing.
    Run(R"(
        local a = Corvina.AdsAdapter.Me
        before = a.Inited
        a:Init()
        after, sdk, delay = a.Inited, a.SDKInited, a:UseDelayInit()
        a:ForceShowDebug()
    )");
    EXPECT_FALSE(env->Globals().Get<bool>("before"));
    EXPECT_TRUE(env->Globals().Get<bool>("after"));
    EXPECT_FALSE(env->Globals().Get<bool>("sdk"));
    EXPECT_TRUE(env->Globals().Get<bool>("delay"));
}

}  // namespace
}  // namespace Corvina
