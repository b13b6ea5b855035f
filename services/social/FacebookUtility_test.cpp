/*
 * Tests Facebook login, profile, events and the Apple stubs, mostly through Lua as the game would
 * call them. A Lua function turns each login answer into one string in the global answers, while
 * the SDK's journal and a log capture show what was sent and written. SDK answers are queued by
 * the test and arrive when a frame runs, so a check placed before engine.Frames sees the state in
 * between. The singletons outlive each test, which is why the fixture resets them on both sides.
 */
#include "services/social/FacebookUtility.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "host/util/DeviceUtil.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/apple/AppleAuthSdk.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "services/analytics/AnalysisMgr.h"
#include "services/social/AppleUtility.h"
#include "services/social/RegisterLua.h"

namespace Corvina {
namespace {

using sdk::social::AccessToken;
using sdk::social::LoginResult;
using sdk::social::SocialSdk;
using Strings = std::vector<std::string>;

const std::string kAppId = "417002958812345";
const std::string kToken = "EABVy4ST2DGmwRCXGFv2NS5Tl8gDWfZ4HIi4oBAkeiodpWNHFNovqvc";

struct SocialTest : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    std::shared_ptr<lua::Env> env;
    FacebookUtility& fb = FacebookUtility::Me();

    void SetUp() override {
        static bool exposed = false;
        // Registration goes into one registry shared by the tests, so it happens for the first
        // test only.
        if (!exposed) RegisterSocialLua(lua::Registry::Get());
        exposed = true;
        setenv("CORVINA_SOCIAL_APP_ID", kAppId.c_str(), 1);
        sdk::CallbackQueue::Install();
        sdk::CallbackQueue::Clear();
        SocialSdk::ResetForTests();
        fb.ResetForTests();
        AnalysisMgr::Me().ResetForTests();
        // The tests read Log and Warn lines, so both are switched on here and off again in
        // TearDown.
        LogUtil::enableLog = LogUtil::enableWarn = true;
        NewEnv();
    }
    void TearDown() override {
        LogUtil::enableLog = LogUtil::enableWarn = false;
        // The singleton may still hold a table and function from a waiting login, so it lets go of
        // them before the Lua environment is released.
        fb.ResetForTests();
        SocialSdk::ResetForTests();
        sdk::CallbackQueue::Clear();
        env.reset();
        unsetenv("CORVINA_SOCIAL_APP_ID");
    }
    // Each answer becomes owner:ok:count, where count is the number of arguments including self. A
    // failure passes self and false, giving "owner:false:2"; a success passes self and four
    // values, giving 5, followed by user id, token and permission names. The permissions arrive as
    // an array object with Length and indexes from 0, not as a Lua table.
    void NewEnv() {
        env = lua::Env::Create();
        Run(R"(
            answers = {}
            owner = {}
            function onLogin(self, ...)
                local ok, uid, token, perms = ...
                local s = (self == owner and "owner" or "?") .. ":" .. tostring(ok) .. ":" .. (select("#", ...) + 1)
                if ok then
                    local names = {}
                    for k = 0, perms.Length - 1 do names[#names + 1] = perms[k] end
                    s = s .. ":" .. uid .. ":" .. token .. ":" .. table.concat(names, ",")
                end
                answers[#answers + 1] = s
            end
        )");
    }
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    Strings Answers() { return env->Globals().Get<Strings>("answers"); }
    // The start completes through a callback, so one frame has to run before the SDK counts as
    // initialized.
    void Up() {
        fb.FbInit();
        engine.Frames(1);
        ASSERT_TRUE(SocialSdk::IsInitialized());
    }
    // A result that passes every check in ValidateLoginResult; the failure cases each change one
    // field of it.
    static LoginResult Success() {
        LoginResult r;
        r.accessToken = AccessToken{"1029384756", kToken, {"public_profile", "email"}};
        r.rawResult = "{\"access_token\":\"...\"}";
        return r;
    }
    // Answers the login that has waited longest; a null pointer stands for an SDK answer without a
    // result.
    void Answer(const LoginResult* r) {
        SocialSdk::AnswerLogin(r);
        engine.Frames(1);
    }
};

TEST_F(SocialTest, InitActivatesTheAppOnceAndReportsAFailedStart) {
    Up();
    fb.FbInit();  // already up: nothing
    EXPECT_EQ(SocialSdk::Journal().CallsOf("init").size(), 1u);
    EXPECT_EQ(SocialSdk::Journal().CallsOf("activate_app").size(), 1u);

    // FbInit returns early while the SDK is up, so the failing start needs a reset first. The
    // reset also empties the journal, which the last check relies on.
    SocialSdk::ResetForTests();
    sdk::testing::LogCapture log;
    SocialSdk::FailNextInit();
    fb.FbInit();
    engine.Frames(1);
    EXPECT_TRUE(log.Contains("Failed to Initialize the Facebook SDK"));
    EXPECT_TRUE(SocialSdk::Journal().CallsOf("activate_app").empty());
}

TEST_F(SocialTest, HiddenGameDropsTheFrameRate) {
    Up();
    SocialSdk::FireHide(false);
    engine.Frames(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 1);
    SocialSdk::FireHide(true);
    engine.Frames(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(SocialTest, LoginAnswersByCase) {
    Up();
    struct Case {
        std::function<LoginResult()> make;  // null: no result
        std::string answer, warning;
    };
    auto noToken = [] { LoginResult r = Success(); r.accessToken.reset(); return r; };
    auto error = [] { LoginResult r = Success(); r.error = "boom"; return r; };
    auto noRaw = [] { LoginResult r = Success(); r.rawResult.clear(); return r; };
    // Token and raw result stay in place, so this result passes validation and only IsLoggedIn
    // turns it down. Hence its own warning text.
    auto cancelled = [] { LoginResult r = Success(); r.cancelled = true; return r; };
    const Case cases[] = {
        {Success, "owner:true:5:1029384756:" + kToken + ":public_profile,email", "User success login :1029384756"},
        {nullptr, "owner:false:2", "Facebook login result is null."},
        {noToken, "owner:false:2", "Facebook login result AccessToken is null."},
        {error, "owner:false:2", "Facebook login result Error:boom, RawResult is null:False"},
        {noRaw, "owner:false:2", "Facebook login result Error:null, RawResult is null:True"},
        {cancelled, "owner:false:2", "User cancelled login"},
    };
    for (const auto& c : cases) {
        // The first case leaves the SDK logged in. Without this the cancelled case could find
        // IsLoggedIn true and be answered as a success.
        SocialSdk::LogOut();
        // A new environment starts with an empty answers list, so the comparison also proves that
        // each case is answered exactly once.
        NewEnv();
        sdk::testing::LogCapture log;
        Run("Corvina.FacebookUtility.Me:FbLogin({'public_profile', 'email'}, owner, onLogin)");
        LoginResult r;
        if (c.make) r = c.make();
        Answer(c.make ? &r : nullptr);
        EXPECT_EQ(Answers(), Strings{c.answer}) << c.warning;
        EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
        // The four results that fail validation write two warnings: the specific reason, then this
        // general one. Success and cancellation write neither text.
        if (c.warning.find("Facebook login result") == 0) {
            EXPECT_TRUE(log.Contains("User Facebook login result invalid"));
        }
    }
    auto logins = SocialSdk::Journal().CallsOf("login_with_read_permissions");
    EXPECT_EQ(sdk::ToJson(*logins[0].args.Find("permissions")), "[\"public_profile\",\"email\"]");
}

TEST_F(SocialTest, LoginWithoutTableOrFunctionCallsNothingAndClears) {
    Up();
    // This login lacks the table and the next lacks the function, so neither can be answered. The
    // third has both, and its single answer shows that nothing was left over from them.
    Run("Corvina.FacebookUtility.Me:FbLogin({}, nil, onLogin)");
    Answer(nullptr);
    Run("Corvina.FacebookUtility.Me:FbLogin({}, owner, nil)");
    auto ok = Success();
    Answer(&ok);
    Run("Corvina.FacebookUtility.Me:FbLogin({}, owner, onLogin)");
    Answer(nullptr);
    EXPECT_EQ(Answers(), Strings{"owner:false:2"});
}

TEST_F(SocialTest, ASecondLoginAnswersTheFirstCallerAndOnlyOnce) {
    Up();
    Run(R"(
        first = {}
        Corvina.FacebookUtility.Me:FbLogin({}, first, function(self, ok) answers[#answers + 1] = "first:" .. tostring(ok) end)
        Corvina.FacebookUtility.Me:FbLogin({}, owner, onLogin)
    )");
    // The first caller hears false inside the second FbLogin call, before any frame has run or the
    // SDK has answered.
    EXPECT_EQ(Answers(), Strings{"first:false"});
    // The SDK answers both requests in order: the first answer has no caller left, the
    // second reaches the second caller, once.
    auto ok = Success();
    Answer(&ok);
    EXPECT_EQ(Answers(), (Strings{"first:false"}));
    Answer(&ok);
    // An assert, because the next line indexes the second answer.
    ASSERT_EQ(Answers().size(), 2u);
    // rfind with position 0 is a prefix test; the token and permissions after it are covered by
    // LoginAnswersByCase.
    EXPECT_EQ(Answers()[1].rfind("owner:true:5:1029384756:", 0), 0u) << Answers()[1];
    EXPECT_EQ(SocialSdk::WaitingLogins(), 0u);
}

TEST_F(SocialTest, NoAnswerReachesARebuiltEnvironment) {
    Up();
    Run("Corvina.FacebookUtility.Me:FbLogin({}, owner, onLogin)");
    // Keeps the first environment alive until the new one is fully set up, so that the two overlap
    // for a moment as the login's owner changes.
    auto old = env;
    NewEnv();  // the boot rebuilt Lua while the login was out
    old.reset();
    auto ok = Success();
    Answer(&ok);
    // The login belonged to the released environment, so its answer must not appear in the new
    // list.
    EXPECT_TRUE(Answers().empty());
    // A login from the new environment works.
    Run("Corvina.FacebookUtility.Me:FbLogin({}, owner, onLogin)");
    Answer(&ok);
    EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(SocialTest, UserProfileRequest) {
    // Before the SDK is up: nothing sent, nothing written.
    {
        sdk::testing::LogCapture log;
        fb.SetUserProfile("{\"level\": 3}");
        EXPECT_TRUE(SocialSdk::Journal().CallsOf("api").empty());
        EXPECT_TRUE(log.lines.empty());
    }
    Up();
    sdk::testing::LogCapture log;
    Run(R"(Corvina.FacebookUtility.Me:SetUserProfile('{"level": 3, "vip": true}'))");
    // Empty text logs an error but still sends a request, so two API calls are expected below.
    Run(R"(Corvina.FacebookUtility.Me:SetUserProfile(''))");
    auto api = SocialSdk::Journal().CallsOf("api");
    ASSERT_EQ(api.size(), 2u);
    // The record hides the app id; the call itself carries it.
    EXPECT_EQ(*api[0].args.Find("path")->AsString(), "/<app_id>/user_properties");
    EXPECT_EQ(*api[0].args.Find("method")->AsString(), "POST");
    const std::string device = DeviceUtil::GetDeviceId();
    // The parsed properties are nested as a JSON object, not as quoted text. In the second request
    // custom_data is the string "null", quotes included, rather than a JSON null.
    EXPECT_EQ(*api[0].args.Find("form")->AsDict()->Find("data")->AsString(),
              "[{\"user_unique_id\":\"" + device + "\",\"custom_data\":{\"level\":3,\"vip\":true},\"advertiser_id\":\"\"}]");
    EXPECT_EQ(*api[1].args.Find("form")->AsDict()->Find("data")->AsString(),
              "[{\"user_unique_id\":\"" + device + "\",\"custom_data\":\"null\",\"advertiser_id\":\"\"}]");
    EXPECT_TRUE(log.Contains("Set user profile param is Null."));
    EXPECT_EQ(log.Count("FB SetUserProfile called"), 2);
    // The unclosed array fails to parse. SetUserProfile rethrows with its own prefix, and the
    // exception reaches Lua as an error that pcall can catch.
    Run(R"(ok, err = pcall(function() Corvina.FacebookUtility.Me:SetUserProfile('[1, 2') end))");
    EXPECT_FALSE(env->Globals().Get<bool>("ok"));
    EXPECT_NE(env->Globals().Get<std::string>("err").find("Facebook SetUserProfile failed. Error code: "), std::string::npos);
}

TEST_F(SocialTest, AppEventsAndLogOut) {
    Up();
    Run(R"(
        Corvina.FacebookUtility.Me:FbLogAppEvent("level_up", { level = 4 })
        Corvina.FacebookUtility.Me:FbLogOut()
    )");
    auto ev = SocialSdk::Journal().CallsOf("log_app_event");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(*ev[0].args.Find("name")->AsString(), "level_up");
    // FbLogAppEvent passes no value to sum, which the journal records as null.
    EXPECT_TRUE(ev[0].args.Find("value_to_sum")->IsNull());
    EXPECT_EQ(sdk::ToJson(*ev[0].args.Find("parameters")), "{\"level\":4}");
    EXPECT_EQ(SocialSdk::Journal().CallsOf("log_out").size(), 1u);
}

TEST_F(SocialTest, TokenAndAppIdStayOutOfLogAndRecordFile) {
    // Capturing starts before Up, so lines written during the SDK's start are searched too.
    sdk::testing::LogCapture log;
    Up();
    Run("Corvina.FacebookUtility.Me:FbLogin({'email'}, owner, onLogin)");
    auto ok = Success();
    Answer(&ok);
    fb.SetUserProfile("{}");
    // Makes sure the login was really answered; otherwise the token could be missing from the log
    // simply because nothing happened.
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_FALSE(log.Contains(kToken));
    std::ifstream f(SocialSdk::Journal().FilePath());
    std::stringstream text;
    text << f.rdbuf();
    // The login entry must be in the file first, since the two absence checks after it would also
    // pass on an empty or unreadable file.
    EXPECT_NE(text.str().find("\"kind\":\"login\""), std::string::npos);
    EXPECT_EQ(text.str().find(kToken), std::string::npos);
    EXPECT_EQ(text.str().find(kAppId), std::string::npos);
}

TEST_F(SocialTest, AppleSignInIsUnsupportedAndNeverAnswers) {
    Run(R"(
        local a = Corvina.AppleUtility.Me
        supported = a:IsAppAuthSupported()
        a:InitAppleAuth()
        a:UpdateAppleAuth()
        a:AppleLogin(owner, onLogin)
        a:AppleCheckCredentialState("user", owner, onLogin)
    )");
    // Gives a queued answer the chance to arrive, so that the empty list means no answer and not
    // just a late one.
    engine.Frames(2);
    EXPECT_FALSE(env->Globals().Get<bool>("supported"));
    EXPECT_TRUE(Answers().empty());
    // The false came from asking the SDK, not from a constant in AppleUtility.
    EXPECT_FALSE(sdk::apple::AppleAuthSdk::Journal().CallsOf("is_current_platform_supported").empty());
}

}  // namespace
}  // namespace Corvina
