// The crash adapter's ready path: the suite's dependency continuation runs on the
// suite's worker thread. Labelled "threads"; run it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/util/CoroutineUtil.h"
#include "host/util/LogUtil.h"
#include "platform/core/TestEngine.h"
#include "platform/device/SystemInfo.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "platform/sdk/crash/AppAnalytics.h"
#include "platform/sdk/crash/CrashReporter.h"
#include "platform/sdk/crash/CrashSuite.h"
#include "platform/sdk/crash/Messaging.h"
#include "services/crash/BackCrashAdapter.h"
#include "services/crash/RegisterLua.h"

namespace Corvina {
namespace {

using sdk::crash::AppAnalytics;
using sdk::crash::CrashReporter;
using sdk::crash::CrashSuite;
using sdk::crash::DependencyStatus;
using sdk::crash::Messaging;

// The adapter is one instance per process, so each test resets both it and the suite on the way in
// and on the way out. The hook id is kept because TearDown needs it to unhook the adapter.
struct ThreadsBackCrash : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    int hook = 0;
    BackCrashAdapter& crash = BackCrashAdapter::Me();

    void SetUp() override {
        sdk::CallbackQueue::Install();
        sdk::CallbackQueue::Clear();
        // The adapter's reset requires an idle suite worker, so the suite is reset before it, here
        // and in TearDown.
        CrashSuite::ResetForTests();
        crash.ResetForTests();
        engine::SystemInfo::OverrideDeviceId("device-42");
        engine::Debug::SetStackTraceProvider([] { return std::string("engine trace"); });
        LogUtil::enableLog = true;
        LogUtil::enableWarn = true;
        // What the entry object installs: every engine log line reaches the adapter.
        hook = engine::Debug::AddHook([](const std::string& c, const std::string& s, engine::LogType t) {
            BackCrashAdapter::Me().OnLogReceive(c, s, t);
        });
    }
    void TearDown() override {
        // Unhooked first, so that lines logged during the rest of the teardown no longer reach the
        // adapter.
        engine::Debug::RemoveHook(hook);
        CrashSuite::ResetForTests();
        crash.ResetForTests();
        sdk::CallbackQueue::Clear();
        engine::Debug::SetStackTraceProvider(nullptr);
        engine::SystemInfo::OverrideDeviceId("");
        LogUtil::enableLog = false;
        LogUtil::enableWarn = false;
    }
    // Starts the suite with automatic answers and delivers the worker's log lines.
    void StartReady() {
        // Three steps in a fixed order: request the start, wait until the worker has run the
        // continuation, then run a frame that delivers the log lines it queued. Without the frame
        // a LogCapture would miss those lines.
        crash.InitCrashReporting();
        CrashSuite::WaitForWorker();
        engine.Frames(1);
        ASSERT_TRUE(crash.InitFinished());
    }
    // Reads the raw journal file instead of the parsed calls, so a search covers whatever was
    // written, arguments included. A file that can't be opened gives an empty text.
    std::string JournalText() {
        std::ifstream in(dir.path + "/sdk/crash.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ThreadsBackCrash, ReadyPathRegistersPushDeviceAndInstanceId) {
    sdk::testing::LogCapture log;
    StartReady();
    EXPECT_TRUE(CrashSuite::HasDefaultInstance());
    EXPECT_EQ(Messaging::MessageHandlerCount(), 1);
    EXPECT_EQ(Messaging::TokenHandlerCount(), 1);
    EXPECT_TRUE(AppAnalytics::CollectionEnabled());
    // The id set in SetUp travels through the start-up to the worker and ends up both as the crash
    // user id and as a custom key.
    EXPECT_EQ(CrashReporter::UserId(), "device-42");
    EXPECT_EQ(CrashReporter::CustomKey("Device Id"), "device-42");
    const std::string id = AppAnalytics::GeneratedInstanceId();
    EXPECT_EQ(crash.GetAnalyticsInstanceId(), id);
    EXPECT_TRUE(log.Contains("App instance ID: " + id));

    // Order of the registrations on the worker: message handler, token handler, collection, device.
    std::vector<std::string> ops;
    for (const auto& c : CrashSuite::Journal().Calls()) ops.push_back(c.op);
    // The whole list is compared, so an extra, missing or moved call fails the test. The instance
    // id request comes last, after the device was registered.
    std::vector<std::string> expected{"check_dependencies", "create_app", "messaging.add_message_handler",
                                      "messaging.add_token_handler", "analytics.collection", "crash.set_user_id",
                                      "crash.set_custom_key", "analytics.instance_id_request"};
    EXPECT_EQ(ops, expected);
}

TEST_F(ThreadsBackCrash, ErrorLinesBecomeOneReportEachWithMessageAndTraceSplit) {
    StartReady();
    sdk::testing::LogCapture log;
    // The marker sits between two line breaks. The first stays at the end of the message, the
    // second opens the trace, and the engine's own trace is ignored because the text brought one.
    engine::Debug::LogError("game.lua:12: attempt to index nil\nstack traceback:\n\tgame.lua:12: in main chunk");
    auto reports = CrashReporter::Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "game.lua:12: attempt to index nil\n");
    EXPECT_EQ(reports[0].stackTrace, "\n\tgame.lua:12: in main chunk");
    EXPECT_EQ(log.Count("sending a non-fatal error report"), 1);

    // The reused report object carries only the second line's text and the engine trace.
    engine::Debug::LogError("plain failure");
    reports = CrashReporter::Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].message, "plain failure");
    EXPECT_EQ(reports[1].stackTrace, "engine trace");

    // Other levels are not reported.
    engine::Debug::LogWarning("a warning");
    engine::Debug::Log("info");
    engine::Debug::LogAssertion("assert");
    // An exception line has its own log type and is not an Error line, so the count stays at the
    // two reports made above.
    engine::Debug::LogException(std::runtime_error("escaped"));
    EXPECT_EQ(CrashReporter::Reports().size(), 2u);
}

TEST_F(ThreadsBackCrash, ReadinessWaitsForTheDependencyAnswer) {
    CrashSuite::SetAutoAnswer(false);
    crash.InitCrashReporting();
    // The worker has nothing left to do here, yet the check is unanswered. The adapter must
    // therefore still be unready, which shows that readiness comes from the answer and not from
    // the request.
    CrashSuite::WaitForWorker();
    EXPECT_FALSE(crash.InitFinished());
    engine::Debug::LogError("too early");
    EXPECT_TRUE(CrashReporter::Reports().empty());

    CrashSuite::AnswerDependencyCheck(DependencyStatus::Available);
    // The answer is handled on the worker, so readiness may only be read after this wait.
    CrashSuite::WaitForWorker();
    EXPECT_TRUE(crash.InitFinished());
    engine::Debug::LogError("in time");
    // Exactly one report: the early error was dropped, not held back and sent once the adapter
    // became ready.
    ASSERT_EQ(CrashReporter::Reports().size(), 1u);
    EXPECT_EQ(CrashReporter::Reports()[0].message, "in time");
}

TEST_F(ThreadsBackCrash, UnresolvedDependenciesLogOnceAndNeverBecomeReady) {
    sdk::testing::LogCapture log;
    CrashSuite::SetAutoAnswer(false);
    crash.InitCrashReporting();
    CrashSuite::AnswerDependencyCheck(DependencyStatus::UnavailableMissing);
    CrashSuite::WaitForWorker();
    // Delivers the worker's queued log line; the count below would otherwise still be zero.
    engine.Frames(1);
    EXPECT_FALSE(crash.InitFinished());
    EXPECT_EQ(log.Count("UnavailableMissing"), 1);
    EXPECT_EQ(Messaging::TokenHandlerCount(), 0);
    EXPECT_EQ(CrashReporter::UserId(), "");

    // The unresolved line itself, and later errors, make no report; a second start does nothing.
    engine::Debug::LogError("after failure");
    // The start-up request is remembered even though the check failed, so this call does not check
    // again and the journal keeps a single dependency check.
    crash.InitCrashReporting();
    CrashSuite::WaitForWorker();
    EXPECT_TRUE(CrashReporter::Reports().empty());
    EXPECT_EQ(CrashSuite::Journal().CallsOf("check_dependencies").size(), 1u);
}

TEST_F(ThreadsBackCrash, SecondStartAfterSoftRestartAddsNothing) {
    StartReady();
    crash.InitCrashReporting();
    CrashSuite::WaitForWorker();
    // Both the check and the handler registrations are counted, since a repeated start could
    // otherwise leave two handlers that each react to one push.
    EXPECT_EQ(CrashSuite::Journal().CallsOf("check_dependencies").size(), 1u);
    EXPECT_EQ(Messaging::TokenHandlerCount(), 1);
    EXPECT_EQ(Messaging::MessageHandlerCount(), 1);
}

TEST_F(ThreadsBackCrash, InstanceIdAnswersGiveTheirLines) {
    struct Case {
        const char* name;
        void (*answer)();
        const char* line;
        const char* stored;
    };
    const Case cases[] = {
        {"canceled", [] { AppAnalytics::CancelInstanceId(); }, "App instance ID fetch was canceled.", ""},
        {"failed", [] { AppAnalytics::FailInstanceId("no network"); }, "Encounted an error fetching app instance ID no network", ""},
        {"answered", [] { AppAnalytics::AnswerInstanceId("iid-7"); }, "App instance ID: iid-7", "iid-7"},
    };
    for (const auto& c : cases) {
        // The adapter starts only once per process, so each case needs a fresh suite and adapter.
        // The capture is also new each time, so a line from an earlier case can't satisfy a later
        // one.
        CrashSuite::ResetForTests();
        crash.ResetForTests();
        // Holds back the instance id answer as well as the dependency answer, which lets the case
        // choose how the request ends.
        CrashSuite::SetAutoAnswer(false);
        sdk::testing::LogCapture log;
        crash.InitCrashReporting();
        CrashSuite::AnswerDependencyCheck(DependencyStatus::Available);
        // The request is made by the worker's continuation, so it must have run before the case
        // can answer it. The second wait covers the handling of that answer, and the frame
        // delivers its log line.
        CrashSuite::WaitForWorker();
        c.answer();
        CrashSuite::WaitForWorker();
        engine.Frames(1);
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
        // Only a successful answer stores an id; after a cancel or a failure the getter still
        // gives an empty text.
        EXPECT_EQ(crash.GetAnalyticsInstanceId(), c.stored) << c.name;
    }
}

TEST_F(ThreadsBackCrash, PushTokensNeverReachTheLogOrTheReports) {
    const std::string token = "push-token-Zq81xT";
    sdk::testing::LogCapture log;
    StartReady();
    // The handler may log that a token came, but not the token itself. For a message, by contrast,
    // the sender does appear in the line.
    Messaging::FireTokenReceived(token);
    Messaging::FireMessageReceived({"sender-1", "m1"});
    engine.Frames(1);
    EXPECT_TRUE(log.Contains("Received a push registration token"));
    EXPECT_TRUE(log.Contains("Received a new message from: sender-1"));

    // The token routine: requested, answered later, never logged.
    CoroutineUtil::Init(engine::GameObject::Create("root"));
    // Keeps the token request pending across the two frames below. The journal then has to show
    // one request, so the routine waits for its answer instead of asking again each frame.
    CrashSuite::SetAutoAnswer(false);
    crash.ReTryGetToken();
    engine.Frames(2);
    // The second token contains the first as its beginning, so each search for the first one below
    // also finds the second.
    Messaging::AnswerToken(token + "-2");
    engine.Frames(2);
    EXPECT_EQ(CrashSuite::Journal().CallsOf("messaging.token_request").size(), 1u);

    // Makes sure there is at least one report, so the loop below has something to search.
    engine::Debug::LogError("an error after the tokens");
    EXPECT_FALSE(log.Contains(token));
    for (const auto& r : CrashReporter::Reports()) {
        EXPECT_EQ(r.message.find(token), std::string::npos);
        EXPECT_EQ(r.stackTrace.find(token), std::string::npos);
    }
    EXPECT_EQ(JournalText().find(token), std::string::npos);
}

TEST_F(ThreadsBackCrash, ReportThatLogsAnErrorIsNotReportedAgain) {
    StartReady();
    // Something that reacts to the report's own line with an engine error.
    int nested = engine::Debug::AddHook([](const std::string& c, const std::string&, engine::LogType t) {
        // Each report logs this line first, so answering it with an error would start another
        // report, which logs the line again, without end. The adapter's reporting flag stops that:
        // the inner error arrives while "first" is being reported and is dropped.
        if (t == engine::LogType::Log && c.find("sending a non-fatal") != std::string::npos)
            engine::Debug::LogError("error while reporting");
    });
    engine::Debug::LogError("first");
    engine::Debug::RemoveHook(nested);
    auto reports = CrashReporter::Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "first");
}

TEST_F(ThreadsBackCrash, UserIdsPropertiesAndBreadcrumbs) {
    StartReady();
    sdk::testing::LogCapture log;
    // An empty id returns before the log line, so not even the attempt is logged.
    crash.RefreshUDID("");
    EXPECT_FALSE(log.Contains("UDID"));
    crash.RefreshUDID("udid-9");
    EXPECT_TRUE(log.Contains("尝试设置UDID udid-9"));
    EXPECT_EQ(CrashReporter::CustomKey("UDID"), "udid-9");
    EXPECT_EQ(AppAnalytics::UserId(), "udid-9");
    EXPECT_EQ(AppAnalytics::UserProperty("UDID"), "udid-9");
    crash.SetUserID("");
    EXPECT_EQ(AppAnalytics::UserId(), "udid-9");
    crash.SetUserID("player-1");
    // RefreshUDID and SetUserID write the same analytics user id, so the later call wins. The
    // crash key and the user property are not touched by SetUserID.
    EXPECT_EQ(AppAnalytics::UserId(), "player-1");

    // Four pairs go in and two are sent: the one with an empty name and the one with an empty
    // value are skipped, and the call still returns true.
    EXPECT_TRUE(crash.SetUserPropertiesJson(R"({"vip":"3","":"x","empty":"","lang":"en"})"));
    EXPECT_EQ(AppAnalytics::UserProperty("vip"), "3");
    EXPECT_EQ(AppAnalytics::UserProperty("lang"), "en");
    EXPECT_EQ(CrashSuite::Journal().CallsOf("analytics.set_user_property").size(), 3u);  // UDID, vip, lang
    try {
        crash.SetUserPropertiesJson("{bad");
        ADD_FAILURE() << "bad JSON accepted";
    } catch (const std::runtime_error& e) {
        // The error text quotes the rejected input, so the caller can see which text failed to
        // parse.
        EXPECT_NE(std::string(e.what()).find("发送SetUserProperties事件，事件内容解析失败，内容：{bad,Error code:"), std::string::npos)
            << e.what();
    }
    // Well-formed JSON is refused too when a value is not a text, here the number 5.
    EXPECT_THROW(crash.SetUserPropertiesJson(R"({"n":5})"), std::runtime_error);
    // Empty text is an ordinary false with a log line, unlike malformed text, which throws.
    EXPECT_FALSE(crash.SetUserPropertiesJson(""));
    EXPECT_TRUE(log.Contains("Set user profile param is Null."));

    crash.CrashLog("");
    crash.CrashLog("opened shop");
    EXPECT_EQ(CrashReporter::Breadcrumbs(), std::vector<std::string>{"opened shop"});
    // The empty property text above may log an error, which the hook turns into a report. The
    // check is therefore relative to the count at this point and does not assume zero.
    const size_t before = CrashReporter::Reports().size();
    crash.CrashLogException(static_cast<const std::exception*>(nullptr));
    crash.CrashLogException(std::string());
    EXPECT_EQ(CrashReporter::Reports().size(), before);
    crash.CrashLogException("lua said no");
    EXPECT_EQ(CrashReporter::Reports().back().message, "lua said no");
}

TEST_F(ThreadsBackCrash, MainThreadCallsRaceTheStartUpSafely) {
    // The main thread keeps calling gated operations while the worker makes the
    // adapter ready and registers; ThreadSanitizer checks the hand-over.
    for (int round = 0; round < 20; ++round) {
        CrashSuite::ResetForTests();
        crash.ResetForTests();
        crash.InitCrashReporting();
        int spins = 0;
        // Ends on readiness or after a million spins, so a slow worker can't hang the test.
        while (!crash.InitFinished() && spins < 1000000) {
            // Dropped while the adapter is unready but kept if readiness arrives between the loop
            // test and this call. The number of breadcrumbs therefore varies, and the check below
            // only asks that there are some.
            crash.CrashLog("spin");
            (void)crash.GetAnalyticsInstanceId();
            ++spins;
        }
        // A loaded machine may use up the spins before the worker is done; the
        // breadcrumb below is only kept once it is, so wait for it first.
        CrashSuite::WaitForWorker();
        crash.CrashLog("after");
        (void)crash.GetAnalyticsInstanceId();
        EXPECT_TRUE(crash.InitFinished());
        EXPECT_FALSE(CrashReporter::Breadcrumbs().empty());
    }
    // No frame runs in this test, so what the worker queued over the rounds is discarded here.
    sdk::CallbackQueue::Clear();
}

TEST_F(ThreadsBackCrash, LuaReachesTheAdapter) {
    // The registry is shared by the process, so the flag keeps the classes from being registered
    // twice when this test is repeated in one run.
    static bool exposed = false;
    if (!exposed) RegisterCrashLua(lua::Registry::Get());
    exposed = true;
    auto env = lua::Env::Create();
    auto run = [&](const char* code) { env->DoChunk(code, "test", lua::Table()); };
    // Read before and after the start, the property must change from false to true, so Lua gets
    // the current value on each read.
    run("before = Corvina.BackCrashAdapter.Me.InitFinished");
    StartReady();
    run(R"(
        local c = Corvina.BackCrashAdapter.Me
        after = c.InitFinished
        c:InitCrashReporting()
        c:CrashLog("lua crumb")
        c:CrashLogException("lua error text")
        c:CrashLogException(nil)
        c:SetUserID("lua-user")
        c:RefreshUDID("lua-udid")
        okProps = c:SetUserPropertiesJson('{"tier":"gold"}')
        okBad, errBad = pcall(function() c:SetUserPropertiesJson("{x") end)
        c:OnLogReceive("from lua stack traceback: lua trace", "engine", 0)
        c:OnLogReceive("a warning", "engine", 2)
    )");
    auto g = env->Globals();
    EXPECT_FALSE(g.Get<bool>("before"));
    EXPECT_TRUE(g.Get<bool>("after"));
    EXPECT_TRUE(g.Get<bool>("okProps"));
    // The C++ exception arrives in Lua as an ordinary error that pcall can catch, and its text is
    // preserved.
    EXPECT_FALSE(g.Get<bool>("okBad"));
    EXPECT_NE(g.Get<std::string>("errBad").find("SetUserProperties"), std::string::npos);
    EXPECT_EQ(CrashReporter::Breadcrumbs(), std::vector<std::string>{"lua crumb"});
    EXPECT_EQ(AppAnalytics::UserProperty("tier"), "gold");
    // The script sets the user id first and the UDID second, so the UDID is what remains.
    EXPECT_EQ(AppAnalytics::UserId(), "lua-udid");
    auto reports = CrashReporter::Reports();
    // The error text and the type 0 line make the two reports. The nil call and the type 2 warning
    // add none.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "lua error text");
    // The cut removes only the marker, so the blanks on both sides stay, and "engine" is not used
    // as the trace.
    EXPECT_EQ(reports[1].message, "from lua ");
    EXPECT_EQ(reports[1].stackTrace, " lua trace");
    EXPECT_EQ(CrashSuite::Journal().CallsOf("check_dependencies").size(), 1u);
}

}  // namespace
}  // namespace Corvina
