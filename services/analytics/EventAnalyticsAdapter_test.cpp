/*
 * Checks the analytics adapter against the SDK's call journal, its logged lines and the captured
 * engine log. The fixture resets the SDK and the shared adapter around each test, because both
 * keep state for the whole process. One large table runs the operations before and after Init to
 * pin down which check answers first; the remaining tests cover the first-event label, the
 * endpoint, the start options and error wrapping.
 */
#include "services/analytics/EventAnalyticsAdapter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/common/StandInTestSupport.h"

namespace Corvina {
namespace {

using sdk::Dict;
using sdk::analytics::AnalyticsSdk;

// The temporary data folder is declared first, so it exists before the adapter is obtained and
// before SetUp resets anything. The adapter is the process-wide object, not a fresh one for each
// test.
struct EventAnalyticsTest : ::testing::Test {
    sdk::testing::TempDataFolder dir;
    EventAnalyticsAdapter& a = EventAnalyticsAdapter::Me();
    // Both sides need the reset: the SDK keeps its own journal and state, and the adapter keeps a
    // pointer to the SDK it started.
    void SetUp() override {
        AnalyticsSdk::ResetForTests();
        a.ResetForTests();
    }
    // Repeated after the test so that changes such as isEnableLog = true do not reach tests that
    // follow.
    void TearDown() override {
        AnalyticsSdk::ResetForTests();
        a.ResetForTests();
    }
    // Lists the names of the journaled SDK calls in journal order, so one comparison checks which
    // calls were made, how many and in what order.
    std::vector<std::string> Ops() {
        std::vector<std::string> ops;
        for (const auto& c : AnalyticsSdk::Journal().Calls()) ops.push_back(c.op);
        return ops;
    }
};

// Operation x (before / after Init) x empty argument: which guard answers first.
TEST_F(EventAnalyticsTest, GuardOrderTable) {
    // A null errorLine demands that nothing at all is logged, and a null opAfter that no SDK call
    // is made even after Init. Before Init no case may reach the SDK, so opAfter is not consulted
    // there.
    struct Case {
        const char* name;
        std::function<void(EventAnalyticsAdapter&)> call;
        const char* errorLine;  // expected error line (both states), or null
        bool throws;            // raises in both states
        const char* opAfter;    // SDK call made after Init, or null
    };
    // The table's lambdas capture this by reference, so it must outlive the loops below.
    Dict props{{"k", "v"}};
    // Some rows combine two faults to fix the order of checks. An empty name with "{bad" must log
    // the name error and not throw, which shows that the name is tested before the JSON is parsed.
    // "[1]" is valid JSON but not an object, so it must throw. The cache size 1LL << 33 is
    // 8589934592, too large for 32 bits, so the row uses the full int64_t parameter.
    const Case cases[] = {
        {"Track empty", [](auto& x) { x.Track("", nullptr); }, "empty name", false, nullptr},
        {"Track", [](auto& x) { x.Track("e", nullptr); }, nullptr, false, "track"},
        {"TrackJson empty name, bad JSON", [](auto& x) { x.TrackJson("", "{bad"); }, "empty name", false, nullptr},
        {"TrackJson bad JSON", [](auto& x) { x.TrackJson("e", "{bad"); }, nullptr, true, nullptr},
        {"TrackJson no properties", [](auto& x) { x.TrackJson("e", ""); }, nullptr, false, "track"},
        {"ProfileSetJson empty", [](auto& x) { x.ProfileSetJson(""); }, "profile values are empty", false, nullptr},
        {"ProfileSetJson bad", [](auto& x) { x.ProfileSetJson("[1]"); }, nullptr, true, nullptr},
        {"ProfileSetJson", [](auto& x) { x.ProfileSetJson(R"({"a":1})"); }, nullptr, false, "profile_set"},
        {"ProfileSetOnceJson empty", [](auto& x) { x.ProfileSetOnceJson(""); }, "profile-once values are empty", false, nullptr},
        {"ProfileSetOnceJson bad", [](auto& x) { x.ProfileSetOnceJson("{"); }, nullptr, true, nullptr},
        {"ProfileSetOnceJson", [](auto& x) { x.ProfileSetOnceJson("{}"); }, nullptr, false, "profile_set_once"},
        {"RegisterSuperPropertiesJson empty", [](auto& x) { x.RegisterSuperPropertiesJson(""); }, "super-property values are empty", false, nullptr},
        {"RegisterSuperPropertiesJson bad", [](auto& x) { x.RegisterSuperPropertiesJson("x"); }, nullptr, true, nullptr},
        {"RegisterSuperPropertiesJson", [](auto& x) { x.RegisterSuperPropertiesJson(R"({"s":1})"); }, nullptr, false, "register_super_properties"},
        {"RegisterSuperProperties absent", [](auto& x) { x.RegisterSuperProperties(nullptr); }, nullptr, false, nullptr},
        {"RegisterSuperProperties", [&](auto& x) { x.RegisterSuperProperties(&props); }, nullptr, false, "register_super_properties"},
        {"UnregisterSuperProperty empty", [](auto& x) { x.UnregisterSuperProperty(""); }, nullptr, false, nullptr},
        {"UnregisterSuperProperty", [](auto& x) { x.UnregisterSuperProperty("s"); }, nullptr, false, "unregister_super_property"},
        {"Identify empty", [](auto& x) { x.Identify(""); }, nullptr, false, nullptr},
        {"Identify", [](auto& x) { x.Identify("player-7"); }, nullptr, false, "identify"},
        {"HandleSchemeUrl empty", [](auto& x) { x.HandleSchemeUrl(""); }, nullptr, false, nullptr},
        {"HandleSchemeUrl", [](auto& x) { x.HandleSchemeUrl("corvina://open"); }, nullptr, false, "handle_scheme_url"},
        {"TrackTimerPause empty", [](auto& x) { x.TrackTimerPause(""); }, nullptr, false, nullptr},
        {"TrackTimerPause", [](auto& x) { x.TrackTimerPause("t"); }, nullptr, false, "track_timer_pause"},
        {"TrackTimerStart", [](auto& x) { x.TrackTimerStart("t"); }, nullptr, false, "track_timer_start"},
        {"TrackTimerEnd", [](auto& x) { x.TrackTimerEnd("t", nullptr); }, nullptr, false, "track_timer_end"},
        {"TrackTimerResume", [](auto& x) { x.TrackTimerResume("t"); }, nullptr, false, "track_timer_resume"},
        {"ClearTrackTimer", [](auto& x) { x.ClearTrackTimer(); }, nullptr, false, "clear_track_timer"},
        {"RemoveTimer", [](auto& x) { x.RemoveTimer("t"); }, nullptr, false, "remove_timer"},
        {"Flush", [](auto& x) { x.Flush(); }, nullptr, false, "flush"},
        {"Login", [](auto& x) { x.Login("l"); }, nullptr, false, "login"},
        {"Logout", [](auto& x) { x.Logout(); }, nullptr, false, "logout"},
        {"ProfileSet", [&](auto& x) { x.ProfileSet(props); }, nullptr, false, "profile_set"},
        {"ProfileSetOnce", [&](auto& x) { x.ProfileSetOnce(props); }, nullptr, false, "profile_set_once"},
        {"GetSuperProperties", [](auto& x) { x.GetSuperProperties(); }, nullptr, false, "get_super_properties"},
        {"ClearSuperProperties", [](auto& x) { x.ClearSuperProperties(); }, nullptr, false, "clear_super_properties"},
        {"TrackAppInstall", [](auto& x) { x.TrackAppInstall(nullptr, true); }, nullptr, false, "track_app_install"},
        {"SetAndroidMaxCacheSize", [](auto& x) { x.SetAndroidMaxCacheSize(1LL << 33); }, nullptr, false, "set_max_cache_size"},
        {"SetiOSMaxCacheSize", [](auto& x) { x.SetiOSMaxCacheSize(10); }, nullptr, false, nullptr},
        {"DeleteAll", [](auto& x) { x.DeleteAll(); }, nullptr, false, "delete_all"},
        {"SetFlushBulkSize", [](auto& x) { x.SetFlushBulkSize(50); }, nullptr, false, "set_flush_bulk_size"},
        {"SetFlushInterval", [](auto& x) { x.SetFlushInterval(15000); }, nullptr, false, "set_flush_interval"},
        {"SetFlushNetworkPolicy", [](auto& x) { x.SetFlushNetworkPolicy(8); }, nullptr, false, "set_flush_network_policy"},
    };
    for (bool started : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (started ? " after Init" : " before Init"));
            // Reset for every row, so neither the first-event flag nor registered properties carry
            // over from the row before.
            AnalyticsSdk::ResetForTests();
            a.ResetForTests();
            if (started) a.Init();
            // Init journals a "start" call of its own; clearing here leaves only what the case
            // itself causes.
            AnalyticsSdk::Journal().Clear();
            // Created after Init, because an unconfigured start writes a log line that would break
            // the checks for an empty log.
            sdk::testing::LogCapture log;
            if (c.throws) EXPECT_THROW(c.call(a), EventAnalyticsException);
            else EXPECT_NO_THROW(c.call(a));
            if (c.errorLine) {
                // Has to be an ASSERT, since the next lines index lines[0]. A failure here ends
                // the whole test, not just this row.
                ASSERT_EQ(log.lines.size(), 1u);
                EXPECT_EQ(log.lines[0].type, engine::LogType::Error);
                EXPECT_NE(log.lines[0].text.find(c.errorLine), std::string::npos) << log.lines[0].text;
            } else {
                EXPECT_TRUE(log.lines.empty());
            }
            std::vector<std::string> expected;
            // Stays empty before Init, so the comparison also proves that the call was held back.
            if (started && c.opAfter) expected.push_back(c.opAfter);
            EXPECT_EQ(Ops(), expected);
        }
    }
}

TEST_F(EventAnalyticsTest, BeforeInitQueriesAnswerNothing) {
    EXPECT_FALSE(a.TrackTimerStart("t").has_value());
    EXPECT_FALSE(a.GetSuperProperties().has_value());
    a.Init();
    EXPECT_EQ(a.TrackTimerStart("t"), "t");
    Dict p{{"s", 1}};
    a.RegisterSuperProperties(&p);
    // Comparing an optional with a plain value is false when the optional is empty, so this checks
    // presence and content together.
    EXPECT_EQ(a.GetSuperProperties(), p);
}

// Follows the label through three calls: the unnamed event leaves it unused, "first" takes it and
// "second" goes without. Only the two named events reach the journal.
TEST_F(EventAnalyticsTest, FirstNamedEventOfTheProcessCarriesThePluginLabel) {
    a.Init();
    Dict mine{{"x", 1}};
    a.Track("", &mine);  // rejected: the flag stays
    EXPECT_FALSE(mine.Contains("$lib_plugin_version"));
    a.Track("first", &mine);
    a.Track("second", nullptr);
    auto tracks = AnalyticsSdk::Journal().CallsOf("track");
    ASSERT_EQ(tracks.size(), 2u);
    const sdk::List label{std::string("editor:1.0.2_4.4.3_2.1.17")};  // the platform word of a development run
    // The caller's dictionary itself receives the key.
    ASSERT_TRUE(mine.Contains("$lib_plugin_version"));
    EXPECT_EQ(*mine.Find("$lib_plugin_version")->AsList(), label);
    EXPECT_EQ(*tracks[0].args.Find("properties")->AsDict(), (Dict{{"x", 1}, {"$lib_plugin_version", label}}));
    // The null dictionary arrives as an empty one, and without the label, since "first" has
    // already used it.
    EXPECT_EQ(*tracks[1].args.Find("properties")->AsDict(), Dict());
}

// The early event is parsed and takes the label, then is dropped because no SDK is started. Only
// "later" is journaled, and by then the flag is cleared.
TEST_F(EventAnalyticsTest, AnEventDroppedBeforeInitConsumesTheLabel) {
    a.TrackJson("early", R"({"a":"b"})");
    a.Init();
    a.TrackJson("later", R"({"a":"b"})");
    auto tracks = AnalyticsSdk::Journal().CallsOf("track");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_FALSE(tracks[0].args.Find("properties")->AsDict()->Contains("$lib_plugin_version"));
}

TEST_F(EventAnalyticsTest, PluginLabelNamesThePlatform) {
    const std::string before = engine::Application::platform();
    // Configure takes all the paths together with the platform, so the current paths are passed
    // back in to change the platform alone.
    engine::Application::Configure(engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
                                   engine::Application::dataPath(), "Android");
    std::string label = EventAnalyticsAdapter::PluginVersionLabel();
    // The platform is shared by the whole process, so it is put back before the result is checked.
    engine::Application::Configure(engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
                                   engine::Application::dataPath(), before);
    EXPECT_EQ(label, "android:1.0.2_4.4.3_2.1.17");
}

TEST_F(EventAnalyticsTest, PluginLabelIsASetting) {
    // The label is read when the first event is tracked, not in Init, so the setting must stay in
    // place until Track returns. The check can follow unsetenv because the journal already holds
    // the label.
    setenv("CORVINA_ANALYTICS_PLUGIN_VERSION", "engine:9.9", 1);
    a.Init();
    a.Track("e", nullptr);
    unsetenv("CORVINA_ANALYTICS_PLUGIN_VERSION");
    auto p = *AnalyticsSdk::Journal().CallsOf("track")[0].args.Find("properties")->AsDict();
    EXPECT_EQ(*p.Find("$lib_plugin_version")->AsList(), sdk::List{std::string("engine:9.9")});
}

TEST_F(EventAnalyticsTest, InitStartsOnceWithTheFixedOptions) {
    a.Init();
    a.Init();
    auto starts = AnalyticsSdk::Journal().CallsOf("start");
    ASSERT_EQ(starts.size(), 1u);
    const Dict& s = starts[0].args;
    // 31 is 1 + 2 + 4 + 8 + 16, the sum of all the network kinds listed beside the networkType
    // field.
    EXPECT_EQ(*s.Find("network_type")->AsInt(), 31);
    EXPECT_EQ(*s.Find("enable_log"), sdk::Value(false));
    EXPECT_EQ(*s.Find("auto_track"), sdk::Value(false));
}

TEST_F(EventAnalyticsTest, EndpointIsBuiltFromAPlainHostOnly) {
    EXPECT_EQ(EventAnalyticsAdapter::BuildServerUrl("collect.example.com"), "https://collect.example.com:8007/sa?project=MM");
    EXPECT_EQ(EventAnalyticsAdapter::BuildServerUrl(""), "");
    // Each entry holds at least one character outside letters, digits, '.' and '-': a slash and a
    // question mark, an at sign, a colon, a space and a hash.
    for (const char* bad : {"evil.com/x?", "a@b.com", "host:1", "h h", "x#y"})
        EXPECT_EQ(EventAnalyticsAdapter::BuildServerUrl(bad), "") << bad;
}

TEST_F(EventAnalyticsTest, SdkFailuresBecomeNamedErrorsWithTheCauseInside) {
    a.Init();
    // Makes the next SDK flush fail with this text, which should come back as the inner error.
    AnalyticsSdk::FailNext("flush", "disk full");
    sdk::testing::LogCapture log;
    try {
        a.Flush();
        ADD_FAILURE() << "no error";
    } catch (const EventAnalyticsException& e) {
        EXPECT_STREQ(e.what(), "Error Log: EventAnalytics.Flush Function Exception");
        try {
            // Throws the nested original, so control should go to the inner catch; reaching the
            // next line means nothing was nested.
            std::rethrow_if_nested(e);
            ADD_FAILURE() << "no inner error";
        } catch (const std::runtime_error& inner) {
            EXPECT_STREQ(inner.what(), "disk full");
        }
    }
    // The SDK's own logger got the line; its logging is off, so the engine log stays quiet.
    auto lines = AnalyticsSdk::LoggedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Error Log: EventAnalytics.Flush Function Exception : disk full");
    EXPECT_TRUE(log.lines.empty());

    // Bad JSON is reported under the operation's label.
    try {
        // The parse error arises inside Guarded, so it is wrapped just like an SDK failure and
        // named "Track", not "TrackJson".
        a.TrackJson("e", "{oops");
        ADD_FAILURE() << "no error";
    } catch (const EventAnalyticsException& e) {
        EXPECT_STREQ(e.what(), "Error Log: EventAnalytics.Track Function Exception");
    }
}

TEST_F(EventAnalyticsTest, SdkLoggingOnWritesTheErrorLineToTheEngineLog) {
    // Must be set before Init, which copies it into the start options. The previous test covers
    // the opposite case, where the engine log stays empty.
    a.isEnableLog = true;
    a.Init();
    AnalyticsSdk::FailNext("login", "bad id");
    sdk::testing::LogCapture log;
    EXPECT_THROW(a.Login("x"), EventAnalyticsException);
    EXPECT_TRUE(log.Contains("Error Log: EventAnalytics.Login Function Exception : bad id"));
}

TEST_F(EventAnalyticsTest, CollectionHostNeverReachesTheLogOrTheRecord) {
    const std::string host = "collect-secret-81.example.com";
    setenv("CORVINA_ANALYTICS_HOST", host.c_str(), 1);
    // The adapter already exists, so its constructor will not read the new host; the reset does.
    // serverUrl then keeps its own copy, which is why the variable can be removed at once.
    a.ResetForTests();
    unsetenv("CORVINA_ANALYTICS_HOST");
    EXPECT_EQ(a.serverUrl, "https://" + host + ":8007/sa?project=MM");
    // Logging is switched on everywhere, and a flush is made to fail below, so that the search for
    // the host covers ordinary lines and error lines alike.
    LogUtil::enableLog = LogUtil::enableWarn = true;
    sdk::testing::LogCapture log;
    a.isEnableLog = true;
    a.Init();
    a.Track("e", nullptr);
    AnalyticsSdk::FailNext("flush", "x");
    EXPECT_THROW(a.Flush(), EventAnalyticsException);
    // The fixture does not restore these flags, so the test switches them off itself.
    LogUtil::enableLog = LogUtil::enableWarn = false;
    EXPECT_FALSE(log.Contains(host));
    std::ifstream in(dir.path + "/sdk/analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    // Without this check a missing or empty record file would let the search below pass without
    // testing anything.
    EXPECT_FALSE(text.str().empty());
    EXPECT_EQ(text.str().find(host), std::string::npos);
}

TEST_F(EventAnalyticsTest, UnconfiguredStartSaysSoAndStillRecords) {
    // Starts capturing before Init, because the line about running unconfigured is written during
    // the start.
    sdk::testing::LogCapture log;
    a.Init();
    a.Track("e", nullptr);
    EXPECT_TRUE(log.Contains("running unconfigured"));
    EXPECT_EQ(AnalyticsSdk::Journal().CallsOf("track").size(), 1u);
}

}  // namespace
}  // namespace Corvina
