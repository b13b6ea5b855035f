/*
 * Tests the attribution adapter against the SDK's journal of calls, with engine frames stepped by
 * hand. Each test loads a launch scene that creates the adapter or calls its static methods
 * directly, then compares journal, log and preference values. The Fire and Answer calls play the
 * SDK's side, and their effects are looked for after a frame has run. Adapter, SDK, callback queue
 * and log switches are static, so the fixture resets them around each test.
 */
#include "services/attribution/AttributionAdapter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "host/util/LogUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "services/attribution/RegisterLua.h"

namespace Corvina {
namespace {

namespace att = sdk::attribution;
using att::AttributionSdk;

// Resets the static state both before and after a test, so neither an earlier test nor this one
// can leak its instance, start flag or handlers into another.
struct AttributionTest : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;

    void SetUp() override {
        sdk::CallbackQueue::Install();
        // Drops callbacks still waiting from an earlier test, which could otherwise write into
        // this test's log or preferences.
        sdk::CallbackQueue::Clear();
        AttributionSdk::ResetForTests();
        AttributionAdapter::ResetForTests();
        LogUtil::enableLog = true;
        // The launch scene does nothing but create the adapter, and the lobby is empty, so an
        // adapter found after loading the lobby must have survived the load.
        engine::SceneManager::Register("GameLaunch", [](engine::Scene&) { AttributionAdapter::CreateInScene(); });
        engine::SceneManager::Register("Lobby", [](engine::Scene&) {});
    }
    void TearDown() override {
        LogUtil::enableLog = false;
        // Switched on only by the token test, but cleared here so that it goes off even when that
        // test stops early.
        LogUtil::enableWarn = false;
        AttributionAdapter::ResetForTests();
        AttributionSdk::ResetForTests();
        sdk::CallbackQueue::Clear();
    }
    // Each call creates a new component, so a second call in one test plays a soft restart.
    AttributionAdapter* Launch() {
        engine::SceneManager::LoadSceneNow("GameLaunch");
        return AttributionAdapter::Instance();
    }
    // Gives only the operation names in call order, for tests that care about sequence and not
    // arguments.
    std::vector<std::string> Ops() {
        std::vector<std::string> ops;
        for (const auto& c : AttributionSdk::Journal().Calls()) ops.push_back(c.op);
        return ops;
    }
};

TEST_F(AttributionTest, LaunchSceneMakesTheInstanceWhichOutlivesSceneLoads) {
    AttributionAdapter* first = Launch();
    ASSERT_NE(first, nullptr);
    // Awake must have moved the object out of the launch scene, or the next load would take it
    // away.
    EXPECT_EQ(first->gameObject()->scene(), &engine::SceneManager::DontDestroyScene());
    engine::SceneManager::LoadSceneNow("Lobby");
    // Gives pending destruction a frame to take effect before the instance is checked.
    engine.Frames(1);
    EXPECT_EQ(AttributionAdapter::Instance(), first);

    // A soft restart loads the launch scene again: the new component is the instance
    // and the earlier one is gone, so they do not pile up.
    AttributionAdapter* second = Launch();
    engine.Frames(1);
    // The second component is created while the first still exists, so their addresses cannot
    // coincide.
    EXPECT_NE(second, first);
    EXPECT_EQ(AttributionAdapter::Instance(), second);
    // Counts the kept objects themselves, because Instance alone would not reveal an older one
    // left beside the new.
    int kept = 0;
    for (auto& r : engine::SceneManager::DontDestroyScene().roots())
        if (r->GetComponent<AttributionAdapter>()) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(AttributionTest, InitSdkStartsWithTokenProductionInfoAndHandlersInOrder) {
    // The variable is set only around Launch, since Awake reads it. InitSDK runs after it is gone,
    // which shows that the start uses the token kept in the component.
    setenv("CORVINA_ADJUST_APP_TOKEN", "apptok-1", 1);
    AttributionAdapter* a = Launch();
    unsetenv("CORVINA_ADJUST_APP_TOKEN");
    EXPECT_EQ(a->appAndroidToken, "apptok-1");
    sdk::testing::LogCapture log;
    EXPECT_FALSE(AttributionAdapter::IsInitialized());
    a->InitSDK();
    EXPECT_TRUE(AttributionAdapter::IsInitialized());

    auto starts = AttributionSdk::Journal().CallsOf("start");
    ASSERT_EQ(starts.size(), 1u);
    const sdk::Dict& s = starts[0].args;
    EXPECT_EQ(*s.Find("app_token")->AsString(), "apptok-1");
    EXPECT_EQ(*s.Find("environment")->AsString(), "production");
    EXPECT_EQ(*s.Find("log_level")->AsString(), "Info");
    EXPECT_EQ(*s.Find("launch_deferred_deeplink"), sdk::Value(true));
    // A registration reads as handler name, "@" and receiver; the expected order is the order in
    // which InitSDK sets the delegates.
    const std::string r = std::string("@") + att::kDefaultReceiver;
    EXPECT_EQ(AttributionSdk::Registrations(),
              (std::vector<std::string>{"event_success" + r, "event_failure" + r, "session_success" + r,
                                        "session_failure" + r, "attribution_changed" + r, "deferred_deeplink" + r}));
    // Compares the whole list, so an additional SDK call made by InitSDK would fail the test as
    // well.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"start", "get_google_ad_id"}));
    EXPECT_TRUE(log.Contains("[AttributionAdapter] InitSDK environment : production, log level : Info"));

    // The id is answered only now, after InitSDK has returned, so its log line comes from the
    // callback.
    AttributionSdk::AnswerGoogleAdId("gaid-77");
    engine.Frames(1);
    EXPECT_TRUE(log.Contains("[AttributionAdapter] Google Ad Id: gaid-77"));
}

TEST_F(AttributionTest, EventsBeforeStartAreDroppedNotQueued) {
    AttributionAdapter* a = Launch();
    sdk::testing::LogCapture log;
    AttributionAdapter::TrackEvent("tok1");
    AttributionAdapter::TrackRevenueEvent("tok2", 1.0, "USD", "t");
    a->InitSDK();
    // Checked after InitSDK, so events that had been held back and sent at the start would show up
    // here.
    EXPECT_TRUE(AttributionSdk::Journal().CallsOf("track_event").empty());
    EXPECT_FALSE(log.Contains("tok1"));
    AttributionAdapter::TrackEvent("tok3");
    auto tracks = AttributionSdk::Journal().CallsOf("track_event");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(*tracks[0].args.Find("event_token")->AsString(), "tok3");
    // A plain event must not carry a revenue entry, not even one of zero.
    EXPECT_FALSE(tracks[0].args.Contains("revenue"));
}

TEST_F(AttributionTest, RevenueEventCarriesTheTransactionIdOnlyWhenGiven) {
    Launch()->InitSDK();
    AttributionAdapter::TrackRevenueEvent("rev", 4.99, "EUR", "");
    AttributionAdapter::TrackRevenueEvent("rev", 0.5, "USD", "GPA.1234");
    auto tracks = AttributionSdk::Journal().CallsOf("track_event");
    ASSERT_EQ(tracks.size(), 2u);
    // The full argument sets are compared, so a transaction_id entry with an empty value would
    // fail the first case.
    EXPECT_EQ(tracks[0].args, (sdk::Dict{{"event_token", "rev"}, {"revenue", 4.99}, {"currency", "EUR"}}));
    EXPECT_EQ(tracks[1].args,
              (sdk::Dict{{"event_token", "rev"}, {"revenue", 0.5}, {"currency", "USD"}, {"transaction_id", "GPA.1234"}}));
}

TEST_F(AttributionTest, StoredAttributionUnderTheFiveKeys) {
    // Nothing has been stored yet, so the getters fall back to "".
    EXPECT_EQ(AttributionAdapter::AttributionNetwork(), "");
    EXPECT_EQ(AttributionAdapter::AttributionCreative(), "");

    att::Attribution a;
    a.network = "Facebook";
    a.adgroup = "ag1";
    a.trackerName = "fb::ag1";
    a.creative = "video";  // no campaign
    sdk::testing::LogCapture log;
    AttributionAdapter::LocalSaveAttribution(a);
    // The absent campaign leaves two spaces before the slash, since an empty text stands between
    // the separators.
    EXPECT_TRUE(log.Contains("[AttributionAdapter] LocalSaveAttribution network : Facebook / campaign :  / adgroup : ag1 / "
                             "trackerName : fb::ag1 / creative : video"));
    engine::PlayerPrefs::Reload();  // from the stored file
    // The fallback "?" separates a missing key from a stored empty value: campaign reading as ""
    // proves that the key was written.
    EXPECT_EQ(engine::PlayerPrefs::GetString("CV_ADJUST_NETWORK", "?"), "Facebook");
    EXPECT_EQ(engine::PlayerPrefs::GetString("CV_ADJUST_CAMPAIGN", "?"), "");
    EXPECT_EQ(engine::PlayerPrefs::GetString("CV_ADJUST_ADGROUP", "?"), "ag1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("CV_ADJUST_TRACKER_NAME", "?"), "fb::ag1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("CV_ADJUST_CREATIVE", "?"), "video");
    EXPECT_EQ(AttributionAdapter::AttributionTrackerName(), "fb::ag1");
    EXPECT_EQ(AttributionAdapter::AttributionCampaign(), "");
}

TEST_F(AttributionTest, NoAttributionAnywhereLogsAndStoresNothing) {
    sdk::testing::LogCapture log;
    AttributionAdapter::LocalSaveAttribution(std::nullopt);
    EXPECT_TRUE(log.Contains("[AttributionAdapter] LocalSaveAttribution Attribution is null"));
    // The early return comes before the first write, so the key must not exist, not even with an
    // empty value.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CV_ADJUST_NETWORK"));
}

TEST_F(AttributionTest, HandlersLogAndSaveInTheFrameAfter) {
    Launch()->InitSDK();
    att::Attribution current;
    current.network = "Organic";
    // Set beforehand because the session success handler asks the SDK for the current attribution.
    AttributionSdk::SetCurrentAttribution(current);
    sdk::testing::LogCapture log;
    // The first text is the message and the third the adid, as the expected log lines below show.
    AttributionSdk::FireSessionSuccess({"session ok", "t0", "adid-1", R"({"k":1})"});
    AttributionSdk::FireEventSuccess({"event ok", "t1", "adid-1", "evtok", "cb", "{}"});
    AttributionSdk::FireEventFailure({"event bad", "t2", "adid-1", "evtok", "cb", "{}", true});
    AttributionSdk::FireSessionFailure({"session bad", "t3", "adid-1", "{}", false});
    AttributionSdk::FireDeferredDeeplink("corvina://promo");
    EXPECT_FALSE(log.Contains("OnSessionSuccessCallback"));  // not in the same frame
    engine.Frames(1);
    EXPECT_TRUE(log.Contains(R"([AttributionAdapter] OnSessionSuccessCallback : adid-1, Message : session ok, Json : {"k":1})"));
    EXPECT_TRUE(log.Contains("[AttributionAdapter] OnEventSuccessCallback Adid : adid-1, Message : event ok, Json : {}"));
    EXPECT_TRUE(log.Contains("[AttributionAdapter] OnEventFailureCallback : adid-1, Message : event bad, Json : {}"));
    EXPECT_TRUE(log.Contains("[AttributionAdapter] OnSessionFailureCallback : adid-1, Message : session bad, Json : {}"));
    EXPECT_TRUE(log.Contains("[AttributionAdapter] OnDeferredDeeplinkCallback corvina://promo"));
    EXPECT_EQ(AttributionAdapter::AttributionNetwork(), "Organic");  // session success read the SDK's current one

    att::Attribution changed;
    changed.network = "Google";
    changed.campaign = "c9";
    // Here the handler saves the attribution it is given, so network changes from "Organic" to
    // "Google" and campaign from "" to "c9".
    AttributionSdk::FireAttributionChanged(changed);
    engine.Frames(1);
    EXPECT_TRUE(log.Contains("[AttributionAdapter] OnAttributionChangedCallBack "));
    EXPECT_EQ(AttributionAdapter::AttributionNetwork(), "Google");
    EXPECT_EQ(AttributionAdapter::AttributionCampaign(), "c9");
}

TEST_F(AttributionTest, SecondInitSdkAfterSoftRestartKeepsOneSetOfHandlers) {
    Launch()->InitSDK();
    Launch()->InitSDK();  // the next boot
    // Both boots reach the SDK, yet the handlers of the second replace those of the first: six
    // registrations, not twelve.
    EXPECT_EQ(AttributionSdk::Journal().CallsOf("start").size(), 2u);
    EXPECT_EQ(AttributionSdk::Registrations().size(), 6u);
    sdk::testing::LogCapture log;
    AttributionSdk::FireSessionSuccess({"ok", "t", "adid", "{}"});
    // The second frame would also catch a duplicate callback that arrives late.
    engine.Frames(2);
    EXPECT_EQ(log.Count("OnSessionSuccessCallback"), 1);
    // LocalSaveAttribution logs one line whether or not it finds an attribution, so one match
    // means one save attempt.
    EXPECT_EQ(log.Count("LocalSaveAttribution"), 1);
}

TEST_F(AttributionTest, TokensNeverReachTheLogOrTheRecordFile) {
    // Three different texts, so the message printed on failure tells which token leaked.
    const std::string appToken = "appTok9Q2x", firstLaunch = "flTok7Hh3", revenueToken = "revTok4Kd1";
    setenv("CORVINA_ADJUST_APP_TOKEN", appToken.c_str(), 1);
    setenv("CORVINA_ADJUST_FIRST_LAUNCH_TOKEN", firstLaunch.c_str(), 1);
    // Warnings are switched on so that they are searched for tokens too.
    LogUtil::enableWarn = true;
    sdk::testing::LogCapture log;
    Launch()->InitSDK();
    EXPECT_EQ(AttributionAdapter::FirstLaunchEventToken(), firstLaunch);
    AttributionAdapter::TrackEvent(AttributionAdapter::FirstLaunchEventToken());
    AttributionAdapter::TrackRevenueEvent(revenueToken, 1.0, "USD", "tx");
    // These outcomes carry the event tokens back to the handlers, which must leave them out of
    // their log lines.
    AttributionSdk::FireEventSuccess({"ok", "t", "adid", firstLaunch, "cb", "{}"});
    AttributionSdk::FireEventFailure({"no", "t", "adid", revenueToken, "cb", "{}", false});
    engine.Frames(1);
    unsetenv("CORVINA_ADJUST_APP_TOKEN");
    unsetenv("CORVINA_ADJUST_FIRST_LAUNCH_TOKEN");

    for (const auto& t : {appToken, firstLaunch, revenueToken}) EXPECT_FALSE(log.Contains(t)) << t;
    std::ifstream in(dir.path + "/sdk/attribution.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    // Shows that the record file was found and has content; without this, a missing file would
    // pass the token checks below.
    EXPECT_NE(text.str().find("track_event"), std::string::npos);
    for (const auto& t : {appToken, firstLaunch, revenueToken}) EXPECT_EQ(text.str().find(t), std::string::npos) << t;
}

TEST_F(AttributionTest, UnconfiguredStartSaysSoAndStillRecords) {
    unsetenv("CORVINA_ADJUST_APP_TOKEN");
    sdk::testing::LogCapture log;
    Launch()->InitSDK();
    AttributionAdapter::TrackEvent(AttributionAdapter::FirstLaunchEventToken());
    EXPECT_TRUE(log.Contains("running unconfigured"));
    EXPECT_TRUE(AttributionAdapter::IsInitialized());
    // The start flag does not depend on having an app token, so the event still goes through to
    // the journal.
    EXPECT_EQ(AttributionSdk::Journal().CallsOf("track_event").size(), 1u);
}

TEST_F(AttributionTest, LuaReachesTheAdapter) {
    // The registry is shared by the whole process, so the flag keeps a repeated run of this test
    // from exposing the class twice.
    static bool exposed = false;
    if (!exposed) RegisterAttributionLua(lua::Registry::Get());
    exposed = true;
    Launch();
    auto env = lua::Env::Create();
    // The script leaves its results in globals for the checks below. The last call passes nil to
    // show that the binding accepts it as no attribution.
    env->DoChunk(R"(
        local A = Corvina.AttributionAdapter
        before = A.IsInitialized
        A.Instance:InitSDK()
        after = A.IsInitialized
        A.TrackEvent("lua_tok")
        A.TrackRevenueEvent("lua_rev", 2.5, "USD", "")
        A.LocalSaveAttribution({ network = "Unity", creative = "banner" })
        network, campaign = A.AttributionNetwork, A.AttributionCampaign
        A.LocalSaveAttribution(nil)
    )", "test", lua::Table());
    auto g = env->Globals();
    EXPECT_FALSE(g.Get<bool>("before"));
    EXPECT_TRUE(g.Get<bool>("after"));
    EXPECT_EQ(g.Get<std::string>("network"), "Unity");
    // The table had no campaign field, so the converter left it absent and it was stored as "".
    EXPECT_EQ(g.Get<std::string>("campaign"), "");
    // One plain and one revenue event, both sent after InitSDK.
    EXPECT_EQ(AttributionSdk::Journal().CallsOf("track_event").size(), 2u);
}

}  // namespace
}  // namespace Corvina
