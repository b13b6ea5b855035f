/*
 * Checks the analytics manager from both sides: the events it hands to the analytics SDK and the
 * calls it makes into a Lua table. The base fixture resets the process-wide singletons around each
 * test, and sent events are read back from the SDK journal. The Lua fixture adds an environment
 * with recording functions, whose calls are compared as short strings. Advertising id answers are
 * queued, so tests advance a frame before expecting them.
 */
#include "services/analytics/AnalysisMgr.h"

#include <gtest/gtest.h>

#include "host/util/AppSetting.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/analytics/AdvertisingId.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "services/analytics/EventAnalyticsAdapter.h"
#include "services/analytics/RegisterLua.h"

namespace Corvina {
namespace {

using sdk::Dict;
using sdk::analytics::AnalyticsSdk;

// The manager, facade, SDK and callback queue outlive each fixture object, so they are reset both
// before and after a test.
struct AnalysisMgrTest : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    AnalysisMgr& mgr = AnalysisMgr::Me();
    // Taken when the fixture is built, before a test can change the mode; TearDown puts it back.
    std::string savedMode = AppSetting::runningMode;

    void SetUp() override {
        // A function-local static makes the registration happen once per process, also when the
        // derived fixture calls this SetUp.
        static bool exposed = false;
        if (!exposed) RegisterAnalyticsLua(lua::Registry::Get());
        exposed = true;
        sdk::CallbackQueue::Install();
        sdk::CallbackQueue::Clear();
        AnalyticsSdk::ResetForTests();
        sdk::AdvertisingId::ResetForTests();
        EventAnalyticsAdapter::Me().ResetForTests();
        mgr.ResetForTests();
    }
    void TearDown() override {
        mgr.ResetForTests();
        EventAnalyticsAdapter::Me().ResetForTests();
        AnalyticsSdk::ResetForTests();
        sdk::AdvertisingId::ResetForTests();
        sdk::CallbackQueue::Clear();
        AppSetting::runningMode = savedMode;
    }
    // The facade started and its first-event label spent, so properties compare exactly.
    void StartFacade() {
        EventAnalyticsAdapter::Me().Init();
        // The first event after Init carries an extra "$lib_plugin_version" property. This one
        // uses it up, and clearing the journal then removes the warm-up event itself.
        EventAnalyticsAdapter::Me().Track("warm-up", nullptr);
        AnalyticsSdk::Journal().Clear();
    }
    // A count other than one fails the test without stopping it; with several calls the first is
    // returned.
    sdk::RecordedCall OnlyTrack() {
        auto t = AnalyticsSdk::Journal().CallsOf("track");
        EXPECT_EQ(t.size(), 1u);
        return t.empty() ? sdk::RecordedCall{} : t[0];
    }
};

// Sends six events in each of four modes, 24 combinations, and compares the full name and the full
// property set.
TEST_F(AnalysisMgrTest, HostEventsHaveExactNamesAndPropertiesPerBuildMode) {
    struct Case {
        const char* mode;
        const char* prefix;
    };
    struct Event {
        std::function<void(AnalysisMgr&)> send;
        std::string name;
        Dict props;
    };
    // The two TrackError rows use opposite flags, and in each row isLocal differs from
    // isFinalRetry, so swapping str4 and str5 would fail. The empty state name shows that
    // "CSEnter" alone is still sent.
    const std::vector<Event> events{
        {[](auto& m) { m.TrackStateUpdate("Presetting"); }, "CSEnterPresetting", {}},
        {[](auto& m) { m.TrackStateUpdate(""); }, "CSEnter", {}},
        {[](auto& m) { m.TrackError("CheckVersion", "timeout", true, false, true, 3, false); },
         "CSStateError",
         {{"str0", "CheckVersion"}, {"str1", "timeout"}, {"str2", "True"}, {"str3", "False"},
          {"str4", "False"}, {"str5", "True"}, {"integer0", 3}}},
        {[](auto& m) { m.TrackError("GetPackageInfo", "missing", false, true, false, 0, true); },
         "CSStateError",
         {{"str0", "GetPackageInfo"}, {"str1", "missing"}, {"str2", "False"}, {"str3", "True"},
          {"str4", "True"}, {"str5", "False"}, {"integer0", 0}}},
        {[](auto& m) { m.TrackWebImageDownloadTime("https://img.example/a.png", 12345678901LL); },
         "DownloadWebImage",
         {{"str0", "https://img.example/a.png"}, {"integer0", int64_t{12345678901LL}}}},
        {[](auto& m) { m.TrackCDN("https://cdn2.example"); }, "CSChangeCDN", {{"str0", "https://cdn2.example"}}},
    };
    // "Debug" with a capital letter gets the "Corvina_" prefix, which pins the mode comparison as
    // case-sensitive.
    for (Case c : {Case{"debug", "DEBUG_"}, Case{"release", "Corvina_"}, Case{"review", "Corvina_"}, Case{"Debug", "Corvina_"}}) {
        AppSetting::runningMode = c.mode;
        for (const auto& e : events) {
            SCOPED_TRACE(std::string(c.mode) + " " + e.name);
            // Each combination starts from a fresh SDK and facade, so nothing from the previous
            // one can reach the journal.
            AnalyticsSdk::ResetForTests();
            EventAnalyticsAdapter::Me().ResetForTests();
            StartFacade();
            e.send(mgr);
            auto t = OnlyTrack();
            EXPECT_EQ(*t.args.Find("event")->AsString(), c.prefix + e.name);
            // Comparing whole dictionaries also catches a property that should not be there.
            EXPECT_EQ(*t.args.Find("properties")->AsDict(), e.props);
        }
    }
}

// Skips the warm-up on purpose: the state event is the first after Init, so it carries the plugin
// label although TrackStateUpdate passes no properties.
TEST_F(AnalysisMgrTest, BootOrderGivesTheFirstStateEventThePluginLabel) {
    AppSetting::runningMode = "release";
    EventAnalyticsAdapter::Me().Init();
    mgr.TrackStateUpdate("Presetting");
    auto t = OnlyTrack();
    EXPECT_EQ(*t.args.Find("event")->AsString(), "Corvina_CSEnterPresetting");
    EXPECT_EQ(*t.args.Find("properties")->AsDict(),
              (Dict{{"$lib_plugin_version", sdk::List{EventAnalyticsAdapter::PluginVersionLabel()}}}));
}

// No Lua table is bound here, so OnSetDeepLinkData changes the store and its notification is
// skipped.
TEST_F(AnalysisMgrTest, DeepLinkStore) {
    Dict data{{"campaign", "spring"}, {"level", 5}};
    mgr.OnSetDeepLinkData(&data);
    EXPECT_EQ(mgr.GetDeepLinkValueWithKey("campaign"), "spring");
    EXPECT_EQ(mgr.GetDeepLinkValueWithKey("level"), std::nullopt);   // not text
    EXPECT_EQ(mgr.GetDeepLinkValueWithKey("missing"), "");           // absent: empty text
    mgr.ResetDeepLinkValueWithKey("campaign");
    // Erasing a key that is already gone has no effect.
    mgr.ResetDeepLinkValueWithKey("campaign");
    EXPECT_EQ(mgr.GetDeepLinkValueWithKey("campaign"), "");
    // Only "level" is left.
    EXPECT_EQ(mgr.deepLinkData.size(), 1u);
    mgr.ResetDeepLinkData();
    EXPECT_TRUE(mgr.deepLinkData.empty());
    // Filled again first, so the null call below has something to replace.
    mgr.OnSetDeepLinkData(&data);
    mgr.OnSetDeepLinkData(nullptr);  // absent counts as empty
    EXPECT_TRUE(mgr.deepLinkData.empty());
    EXPECT_EQ(mgr.GetGamePlayerLabel(), "M");
}

// The relays reach the Lua analytics table's functions, without the table as argument.
struct AnalysisMgrLuaTest : AnalysisMgrTest {
    std::shared_ptr<lua::Env> env;
    void SetUp() override {
        // The base SetUp registers the classes before the environment is created.
        AnalysisMgrTest::SetUp();
        env = lua::Env::Create();
        // Each recorder stores its name, the argument count and the arguments. select('#') also
        // counts nils, so a table passed as an extra first argument would show up as a count of 2
        // instead of 1.
        Run(R"(
            calls = {}
            local function rec(name) return function(...) calls[#calls + 1] = { name, select('#', ...), ... } end end
            analytics = {
                OnGetConversionData = rec("OnGetConversionData"),
                OnGetConversionDataFail = rec("OnGetConversionDataFail"),
                OnSetDeepLinkData = rec("OnSetDeepLinkData"),
                GetAdvertisingIdSuccess = rec("GetAdvertisingIdSuccess"),
            }
        )");
    }
    void TearDown() override {
        // The manager lets go of its Lua table while the environment that owns it still exists.
        mgr.ResetForTests();
        env.reset();
        AnalysisMgrTest::TearDown();
    }
    // Chunks share globals, so a value set in one can be read by the next or through Globals().
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    // "name/argc/arg1" for each recorded call.
    std::vector<std::string> Calls() {
        // A call such as { "OnGetConversionData", 1, "conv-data" } becomes
        // "OnGetConversionData/1/conv-data"; without a first argument the last part is left out.
        Run(R"(
            summary = {}
            for i, c in ipairs(calls) do summary[i] = c[1] .. "/" .. c[2] .. (c[3] and ("/" .. tostring(c[3])) or "") end
        )");
        return env->Globals().Get<std::vector<std::string>>("summary");
    }
};

TEST_F(AnalysisMgrLuaTest, RelaysCallTheLuaFunctionsWithoutTheTable) {
    Run("Corvina.AnalysisMgr.Me:Init(analytics)");
    EXPECT_EQ(sdk::AdvertisingId::RequestCount(), 1);
    mgr.OnGetConversionData("conv-data");
    mgr.OnGetConversionDataFail("E42");
    Dict d{{"k", "v"}};
    mgr.OnSetDeepLinkData(&d);
    sdk::AdvertisingId::Answer("ad-id-1", true, "");
    EXPECT_EQ(mgr.GetAdvertisingId(), "");  // delivered in the next frame
    // Running one frame delivers the queued answer.
    engine.Frames(1);
    EXPECT_EQ(mgr.GetAdvertisingId(), "ad-id-1");
    // The id notification comes last because it waited for the frame, while the relays ran at
    // once. Its count of 0 shows that Lua must fetch the id itself.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnGetConversionData/1/conv-data", "OnGetConversionDataFail/1/E42",
                                                 "OnSetDeepLinkData/0", "GetAdvertisingIdSuccess/0"}));
}

// A failed request leaves the identifier empty and calls no Lua function.
TEST_F(AnalysisMgrLuaTest, EmptyAdvertisingIdIsIgnored) {
    Run("Corvina.AnalysisMgr.Me:Init(analytics)");
    sdk::AdvertisingId::Answer("", false, "not available");
    engine.Frames(1);
    EXPECT_EQ(mgr.GetAdvertisingId(), "");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AnalysisMgrLuaTest, NoTableNoRequestAndResetLuaSilencesRelays) {
    Run("Corvina.AnalysisMgr.Me:Init(nil)");
    EXPECT_EQ(sdk::AdvertisingId::RequestCount(), 0);
    mgr.OnGetConversionData("x");  // no table: nothing
    // An empty Lua table still counts as a table, so this Init does request an identifier.
    Run("Corvina.AnalysisMgr.Me:Init({})");
    mgr.OnGetConversionData("x");  // table without the function: nothing, no error
    Run("Corvina.AnalysisMgr.Me:Init(analytics)");
    // Unbinds while a request is still open, so the answer below arrives with no table to notify.
    mgr.ResetLua();
    mgr.OnGetConversionData("x");
    sdk::AdvertisingId::Answer("ad-2", true, "");
    engine.Frames(1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(mgr.GetAdvertisingId(), "ad-2");  // stored, although no Lua is told
}

TEST_F(AnalysisMgrLuaTest, LuaErrorsReachTheCallerOfTheRelay) {
    Run("Corvina.AnalysisMgr.Me:Init({ OnGetConversionData = function() error('lua side broke') end })");
    try {
        mgr.OnGetConversionData("x");
        // Reached only if the relay swallowed the Lua error.
        ADD_FAILURE() << "no error";
    } catch (const lua::LuaError& e) {
        // Lua puts the chunk position in front of the message, so the test searches for the text
        // instead of comparing it whole.
        EXPECT_NE(std::string(e.what()).find("lua side broke"), std::string::npos);
    }
}

// The manager keeps its table reference across the rebuild, since nobody calls ResetLua; a relay
// must then do nothing instead of failing.
TEST_F(AnalysisMgrLuaTest, StaleTableAfterRebuildDoesNothing) {
    Run("Corvina.AnalysisMgr.Me:Init(analytics)");
    env = lua::Env::Create();  // the old environment goes away
    EXPECT_NO_THROW(mgr.OnGetConversionData("x"));
}

// Drives both singletons from a script, covering the conversion of tables, numbers and missing
// values in both directions.
TEST_F(AnalysisMgrLuaTest, LuaReachesTheManagerAndTheFacade) {
    // The timer is started before Init to show that it yields nil then. pcall keeps the malformed
    // JSON error inside the chunk, so the lines after it still run.
    Run(R"(
        local m = Corvina.AnalysisMgr.Me
        m:OnSetDeepLinkData({ a = "x", n = 3 })
        missing, text, number = m:GetDeepLinkValueWithKey("zz"), m:GetDeepLinkValueWithKey("a"), m:GetDeepLinkValueWithKey("n")
        label = m:GetGamePlayerLabel()
        local f = Corvina.EventAnalyticsAdapter.Me
        timerBefore = f:TrackTimerStart("t")
        f:Init()
        f:Track("lua_event", { coins = 10, tags = { "a", "b" } })
        ok, err = pcall(function() f:TrackJson("bad", "{nope") end)
        supers = f:GetSuperProperties()
    )");
    auto g = env->Globals();
    // An absent key arrives as "" and the numeric entry as nil, so a script can tell them apart.
    EXPECT_EQ(g.Get<std::optional<std::string>>("missing"), "");
    EXPECT_EQ(g.Get<std::optional<std::string>>("text"), "x");
    EXPECT_EQ(g.Get<std::optional<std::string>>("number"), std::nullopt);
    EXPECT_EQ(g.Get<std::string>("label"), "M");
    EXPECT_EQ(g.Get<std::optional<std::string>>("timerBefore"), std::nullopt);
    EXPECT_FALSE(g.Get<bool>("ok"));
    EXPECT_NE(g.Get<std::string>("err").find("Track Function Exception"), std::string::npos) << g.Get<std::string>("err");
    auto t = AnalyticsSdk::Journal().CallsOf("track");
    // One call means the rejected TrackJson sent nothing. The assertion stops the test here
    // because t[0] is read next.
    ASSERT_EQ(t.size(), 1u);
    // Properties are checked one by one because this first event after Init also carries the
    // plugin label.
    const Dict& p = *t[0].args.Find("properties")->AsDict();
    // The Lua number 10 arrives as an integer, not as a double.
    EXPECT_EQ(*p.Find("coins")->AsInt(), 10);
    EXPECT_EQ(*p.Find("tags")->AsList(), (sdk::List{"a", "b"}));
}

}  // namespace
}  // namespace Corvina
