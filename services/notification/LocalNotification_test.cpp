/*
 * Checks the notification calls from both sides of the bridge: what C++ or Lua passes in, and the
 * typed Java calls that come out. The fixture installs a simulated plug-in, forgets the cached
 * class handle and fixes the random source before each test, because bridge, plug-in and random
 * source are process-wide state. Args reads the newest call of one plug-in method and Trace lists
 * the calls in order, objects included. The Lua fixture adds a script environment on top and reads
 * results back from its globals.
 */
#include "services/notification/LocalNotification.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "platform/sdk/notifications/NotificationPlugin.h"
#include "services/notification/RegisterLua.h"

namespace Corvina {
namespace {

using engine::AndroidBridge;
using engine::AndroidCall;
using engine::Color32;
using engine::TimeSpan;
using sdk::notifications::NotificationPlugin;
using N = LocalNotification;
using Strings = std::vector<std::string>;

// The application identifier as the bridge describes a string argument. It is expected in the send
// and channel calls.
const std::string kApp = "String:" + engine::Application::identifier();

// Shared set-up for the C++ and the Lua tests. Static state is reset both before and after each
// test, so the order of tests does not matter.
struct NotificationTest : ::testing::Test {
    sdk::testing::TempDataFolder dir;
    void SetUp() override {
        // Handlers are dropped before the plug-in is installed below; in the other order the reset
        // would remove the plug-in again.
        AndroidBridge::ResetHandlers();
        AndroidBridge::ClearCalls();
        NotificationPlugin::ResetForTests();
        NotificationPlugin::Install(N::fullClassName(), N::actionClassName());
        // The class handle is cached in a static, so one found by an earlier test must go before
        // this test makes its first call.
        N::ResetForTests();
        uint32_t next = 1000;
        // The lambda keeps its own counter. The step is odd, so the 32-bit sequence repeats no
        // value before 2^32 draws. Its first value, 1000 + 2654435761 = 2654436761, is already
        // above the int32 maximum of 2147483647, which gives the checks for non-negative ids
        // something to catch.
        engine::Random::SetSource([next]() mutable { return next += 2654435761u; });
    }
    void TearDown() override {
        // Takes the test's source out again, so later tests in the process do not draw from this
        // counter.
        engine::Random::SetSource(nullptr);
        N::ResetForTests();
        AndroidBridge::ResetHandlers();
        AndroidBridge::ClearCalls();
    }
    // The typed arguments of the last static call of the plug-in's method.
    Strings Args(const std::string& method) {
        const auto& calls = AndroidBridge::TypedCalls();
        // Searches from the newest call back, so a test that sends twice gets the arguments of the
        // second send.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == AndroidCall::Kind::Static && it->method == method) {
                // The method name alone would also match another class, so the class is checked as
                // well.
                EXPECT_EQ(it->className, N::fullClassName());
                return AndroidBridge::Describe(it->args);
            }
        // This marks the test as failed without ending it; the caller goes on with an empty list.
        ADD_FAILURE() << "no call of " << method;
        return {};
    }
    // Every call after the first n, as "kind class.method(args)".
    static Strings Trace(size_t from = 0) {
        // Callers pass the number of calls recorded so far as the start, which leaves earlier
        // calls out of the trace.
        Strings out;
        const auto& calls = AndroidBridge::TypedCalls();
        for (size_t i = from; i < calls.size(); ++i) {
            const auto& c = calls[i];
            // A kind that is not New, Release or Instance is written as static.
            std::string s = c.kind == AndroidCall::Kind::New       ? "new "
                            : c.kind == AndroidCall::Kind::Release ? "release "
                            : c.kind == AndroidCall::Kind::Instance ? "call "
                                                                    : "static ";
            // Constructors and releases have no method name, so the dot is left out: "new
            // java.util.ArrayList#1()". The number after # tells objects of one class apart, and
            // static calls show #0.
            s += c.className + (c.method.empty() ? "" : "." + c.method) + "#" + std::to_string(c.objectId) + "(";
            auto args = AndroidBridge::Describe(c.args);
            for (size_t k = 0; k < args.size(); ++k) s += (k ? ", " : "") + args[k];
            out.push_back(s + ")");
        }
        return out;
    }
};

// The alpha of 17 is there to be dropped: the expected integer is made of red, green and blue
// alone.
const Color32 kOrange(255, 128, 0, 17);  // 255 * 65536 + 128 * 256 = 16744448

// Pins the full argument list, since the plug-in takes its values by position and a swap of two
// integers would otherwise pass unnoticed.
TEST_F(NotificationTest, SendNotificationPassesTheEighteenArgumentsInThePluginsOrder) {
    EXPECT_EQ(N::SendNotification(7, 5000, "Title", "Body", kOrange, true, false, true, "big_icon", "chime", "daily",
                                  "{\"k\":1}", {}),
              7);
    // The message goes in twice in a row. The sound flag is followed by the sound name, then
    // vibrate (0) and lights (1). The small icon, the application identifier and the two listener
    // names are not the caller's arguments. An empty action list arrives as null and not as an
    // empty Java list.
    EXPECT_EQ(Args("SetNotification"),
              (Strings{"int:7", "long:5000", "String:Title", "String:Body", "String:Body", "int:1", "String:chime",
                       "int:0", "int:1", "String:big_icon", "String:notify_icon_small", "int:16744448", kApp,
                       "String:daily", "String:NotificationListener", "String:OnLocalNotification",
                       "String:{\"k\":1}", "null"}));
    // The simulated plug-in keeps scheduled notifications under their id, so this shows that the
    // call also took effect.
    ASSERT_EQ(NotificationPlugin::Scheduled().count(7), 1u);
}

TEST_F(NotificationTest, LargeImageNotificationBuildsTheActionListObjectByObject) {
    // The trace below starts after whatever the set-up recorded.
    const size_t before = AndroidBridge::TypedCalls().size();
    // The two actions differ in each field: the first keeps the defaults (no icon, foreground),
    // the second gets an icon, goes to the background and has empty parameters.
    N::Actions actions{N::Action("open", "Open", "p=1"), N::Action("later", "Later", "")};
    actions[1].Icon = "ic_later";
    actions[1].Foreground = false;
    EXPECT_EQ(N::SendNotificationWithLargeImage(9, 60000, "T", "M", "/img/big.png", Color32(1, 2, 3, 255), false, true,
                                                false, "bi", "", "promo", "", actions),
              9);
    const std::string a = N::actionClassName();
    // The order shows the lifetimes. The list is made first; each action is built, added and
    // released before the next one is made, so one action handle is open at a time. The list is
    // released after the static call that uses it. The colour is 1 * 65536 + 2 * 256 + 3 = 66051.
    EXPECT_EQ(Trace(before),
              (Strings{"new java.util.ArrayList#1()",
                       "new " + a + "#2()",
                       "call " + a + ".setIdentifier#2(String:open)",
                       "call " + a + ".setTitle#2(String:Open)",
                       "call " + a + ".setIcon#2(null)",
                       "call " + a + ".setForeground#2(boolean:true)",
                       "call " + a + ".setActionParams#2(String:p=1)",
                       "call java.util.ArrayList.add#1(object:" + a + "#2)",
                       "release " + a + "#2()",
                       "new " + a + "#3()",
                       "call " + a + ".setIdentifier#3(String:later)",
                       "call " + a + ".setTitle#3(String:Later)",
                       "call " + a + ".setIcon#3(String:ic_later)",
                       "call " + a + ".setForeground#3(boolean:false)",
                       "call " + a + ".setActionParams#3(String:)",
                       "call java.util.ArrayList.add#1(object:" + a + "#3)",
                       "release " + a + "#3()",
                       "static " + N::fullClassName() + ".SetNotificationWithLargeImage#0(int:9, long:60000, String:T, "
                           "String:M, String:M, String:/img/big.png, int:0, String:, int:1, int:0, String:bi, "
                           "String:notify_icon_small, int:66051, " + kApp + ", String:promo, "
                           "String:NotificationListener, String:OnLocalNotification, String:, "
                           "object:java.util.ArrayList#1)",
                       "release java.util.ArrayList#1()"}));
    // Objects are looked up by the numbers seen in the trace, 1 for the list and 2 for the first
    // action. Their contents can still be read here although both handles were released.
    const auto* list = AndroidBridge::Object({1});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->elements.size(), 2u);
    EXPECT_EQ(AndroidBridge::Object({2})->fields.at("identifier"), engine::AndroidValue(std::string("open")));
}

TEST_F(NotificationTest, RepeatingFormsConvertSpansAndDrawRandomIds) {
    const Strings tail{"String:T", "String:M", "String:M"};
    // Milliseconds form.
    EXPECT_EQ(N::SendRepeatingNotification(3, 1000, 2000, "T", "M", kOrange, true, true, true, "b", "s", "c", {}), 3);
    // Sixteen arguments here, against eighteen for a single notification: the interval comes in
    // after the second message, and the listener names and extra parameters are absent.
    EXPECT_EQ(Args("SetRepeatingNotification"),
              (Strings{"int:3", "long:1000", "String:T", "String:M", "String:M", "long:2000", "int:1", "String:s",
                       "int:1", "int:1", "String:b", "String:notify_icon_small", "int:16744448", kApp, "String:c",
                       "null"}));
    // Span form with an id: 30 days reach the plug-in as 2,592,000,000 ms, 90.7 s as 90000.
    EXPECT_EQ(N::SendRepeatingNotification(4, TimeSpan::FromSeconds(90.7), TimeSpan::FromDays(30), "T", "M", kOrange,
                                           false, false, false, "b", "s", "c", {}),
              4);
    auto args = Args("SetRepeatingNotification");
    ASSERT_EQ(args.size(), 16u);
    EXPECT_EQ(args[1], "long:90000");
    // 30 * 86400 * 1000 = 2592000000 is above the int32 maximum, so this fails if the interval
    // passes through 32 bits on its way.
    EXPECT_EQ(args[5], "long:2592000000");
    EXPECT_EQ(args[6], "int:0");
    // Span form without an id: a fresh non-negative id each call.
    int32_t a = N::SendRepeatingNotification(TimeSpan::FromSeconds(1), TimeSpan::FromHours(1), "T", "M", kOrange, true,
                                             false, false, "", "", "", {});
    // The same arguments as for the first call, so the random id is what tells the two apart.
    int32_t b = N::SendRepeatingNotification(TimeSpan::FromSeconds(1), TimeSpan::FromHours(1), "T", "M", kOrange, true,
                                             false, false, "", "", "", {});
    EXPECT_NE(a, b);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    // The newest call belongs to b, which proves that the id returned is also the id sent.
    EXPECT_EQ(Args("SetRepeatingNotification")[0], "int:" + std::to_string(b));
    EXPECT_EQ(Args("SetRepeatingNotification")[5], "long:3600000");
}

// The delay is cut, not rounded: 90.7 s becomes 90 whole seconds and then 90000 ms, where rounding
// would give 91000.
TEST_F(NotificationTest, FastNotificationDropsTheFractionOfTheDelay) {
    int32_t id = N::SendNotificationFast(TimeSpan::FromSeconds(90.7), "T", "M", kOrange, true, false, false, "", "",
                                         "c", "", {N::Action("a", "A", "x")});
    auto args = Args("SetNotification");
    ASSERT_EQ(args.size(), 18u);
    // The id is drawn inside the call, so the test compares the value returned with the one sent.
    EXPECT_EQ(args[0], "int:" + std::to_string(id));
    EXPECT_EQ(args[1], "long:90000");
    // Index 5 is the sound flag and index 7 the vibrate flag; they are given different values so
    // that a swap shows.
    EXPECT_EQ(args[5], "int:1");
    EXPECT_EQ(args[7], "int:0");
    // A search limited to position 0 is a "starts with" test. The object number after # is left
    // open, as it depends on how many objects came before.
    EXPECT_EQ(args[17].rfind("object:java.util.ArrayList#", 0), 0u) << args[17];
}

TEST_F(NotificationTest, ChannelAndTheSmallCalls) {
    // Blue 255 with alpha 0 must give the integer 255, so a transparent colour still keeps its
    // light colour.
    N::CreateChannel("daily", "Daily", "Daily bonus", Color32(0, 0, 255, 0), true, "chime", N::Importance::High, false,
                     {0, 250, 250, 250});
    // The plug-in's order differs from the C++ one: importance moves up to fourth place as a
    // number (High is 4), the lights flag comes before the colour, and the application identifier
    // is added at the end. The pattern stays one array argument.
    EXPECT_EQ(Args("CreateChannel"), (Strings{"String:daily", "String:Daily", "String:Daily bonus", "int:4",
                                              "String:chime", "int:1", "int:255", "int:0", "long[]:[0,250,250,250]",
                                              kApp}));
    // No notification 12 was scheduled; the call is made all the same and does not throw.
    N::CancelNotification(12);
    EXPECT_EQ(Args("CancelPendingNotification"), (Strings{"int:12"}));
    N::ClearNotifications();
    // Clearing goes to the method for showing notifications, while cancelling goes to the one for
    // pending ones.
    EXPECT_EQ(Args("ClearShowingNotifications"), Strings{});
    N::GoToNotificationSetting();
    EXPECT_EQ(Args("GoToNotificationSetting"), Strings{});
    EXPECT_TRUE(N::HasNotificationPermission());
    // The simulated plug-in changes its answer between two queries, so a permission cached on the
    // C++ side would fail the next line.
    NotificationPlugin::SetPermission(false);
    EXPECT_FALSE(N::HasNotificationPermission());

    // Two are scheduled and one is cancelled, so the query shows that cancelling takes out the
    // given id and leaves the other.
    N::SendNotification(5, 1, "", "", kOrange, false, false, false, "", "", "", "", {});
    N::SendNotification(6, 1, "", "", kOrange, false, false, false, "", "", "", "", {});
    N::CancelNotification(5);
    // The answer is text holding an array of ids and not a parsed list.
    EXPECT_EQ(N::QueryNotification(), std::optional<std::string>("[6]"));

    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the next line looks for it.
    std::ofstream(dir.path + "/icon.png") << "x";
    EXPECT_TRUE(N::CheckIfAssetExist(dir.path, "icon.png"));
    EXPECT_EQ(Args("IsAssetExist"), (Strings{"String:" + dir.path, "String:icon.png"}));
    EXPECT_FALSE(N::CheckIfAssetExist(dir.path, "none.png"));
    N::CopyAssetToPath(dir.path + "/icons", "icon.png", "copy.png");  // from the package's streaming assets
    EXPECT_EQ(Args("CopyAssetToPath"), (Strings{"String:" + dir.path + "/icons", "String:icon.png", "String:copy.png"}));
    // This test does not create the icons folder itself; finding the file there shows that the
    // copy reached its new name and place.
    EXPECT_TRUE(N::CheckIfAssetExist(dir.path + "/icons", "copy.png"));

    // What the plug-in received is recorded with the types.
    std::ifstream f(NotificationPlugin::Journal().FilePath());
    std::stringstream text;
    text << f.rdbuf();
    // The journal keeps each argument as a string with its type in front. The text is added to the
    // failure message to show what was written.
    EXPECT_NE(text.str().find("\"op\":\"CreateChannel\",\"args\":[\"String:daily\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"long[]:[0,250,250,250]\""), std::string::npos);
}

TEST_F(NotificationTest, WithoutThePluginClassNothingIsCalledAndDefaultsAnswer) {
    AndroidBridge::ResetHandlers();  // the plug-in is not there
    // A handle cached earlier would hide that the class is gone, so it is dropped together with
    // the handlers.
    N::ResetForTests();
    const size_t before = AndroidBridge::TypedCalls().size();
    EXPECT_FALSE(N::CheckIfAssetExist("/", "x"));
    EXPECT_TRUE(N::HasNotificationPermission());
    EXPECT_EQ(N::QueryNotification(), std::nullopt);
    // An action is passed on purpose: the call count checked below must stay the same, so no Java
    // list or action object may be made either.
    EXPECT_EQ(N::SendNotification(42, 1, "", "", kOrange, true, true, true, "", "", "", "", {N::Action("a", "b", "c")}),
              42);
    int32_t a = N::SendNotificationFast(TimeSpan::FromSeconds(1), "", "", kOrange, true, true, true, "", "", "", "", {});
    int32_t b = N::SendNotificationFast(TimeSpan::FromSeconds(1), "", "", kOrange, true, true, true, "", "", "", "", {});
    // Random ids are drawn without the plug-in too, so the caller still gets two different ids.
    EXPECT_NE(a, b);
    N::CancelNotification(1);
    N::ClearNotifications();
    N::CreateChannel("c", "n", "d", kOrange, true, "", N::Importance::Low, true, {});
    // Counts calls of each kind, constructors and releases included, not just static ones.
    EXPECT_EQ(AndroidBridge::TypedCalls().size(), before);
    // Once the plug-in arrives, the next call finds it.
    NotificationPlugin::Install(N::fullClassName(), N::actionClassName());
    // There is no reset of the class handle before this call: a failed search must not be
    // remembered, or the plug-in would stay unseen.
    N::CancelNotification(2);
    EXPECT_EQ(Args("CancelPendingNotification"), (Strings{"int:2"}));
}

TEST_F(NotificationTest, PluginErrorsReachTheCaller) {
    // Replaces the handler that the set-up installed for this one method; the other methods keep
    // theirs.
    AndroidBridge::RegisterStatic(N::fullClassName(), "ClearShowingNotifications",
                                  [](const std::vector<engine::AndroidValue>&) -> engine::AndroidValue {
                                      throw std::runtime_error("java.lang.SecurityException: denied");
                                  });
    EXPECT_THROW(N::ClearNotifications(), std::runtime_error);
}

// Adds a fresh Lua environment to each test on top of the bridge set-up of the base fixture.
struct NotificationLuaTest : NotificationTest {
    std::shared_ptr<lua::Env> env;
    void SetUp() override {
        NotificationTest::SetUp();
        // The registry is shared by the whole process while the set-up runs for each test, so the
        // flag keeps the classes from being registered twice.
        static bool exposed = false;
        if (!exposed) {
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterNotificationLua(lua::Registry::Get());
        }
        exposed = true;
        // Made after the registration, so that the environment can contain the exposed classes.
        env = lua::Env::Create();
    }
    void TearDown() override {
        // The environment goes first, while the bridge and plug-in that its objects may use are
        // still set up.
        env.reset();
        NotificationTest::TearDown();
    }
    // The chunk's global variables end up in the environment's globals, where the tests read them.
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
};

TEST_F(NotificationLuaTest, LuaSchedulesWithSpansColoursAndActions) {
    // Results are assigned without "local" so that C++ can read them afterwards. The two repeating
    // calls share one Lua name: the first passes spans and the second plain numbers, so the right
    // overload has to be found from the argument types. The second also passes nil for the
    // actions.
    Run(R"(
        local N = Corvina.LocalNotification
        local c = Engine.Color32.New(255, 128, 0, 9)
        local act = N.Action.New("open", "Open", "x=1")
        assert(act.Foreground == true and act.Icon == nil)
        id = N.SendNotificationFast(Engine.TimeSpan.FromSeconds(90.7), "T", "M", c, true, false, false, "", "", "ch", "", { act })
        rid = N.SendRepeatingNotification(11, Engine.TimeSpan.FromSeconds(5), Engine.TimeSpan.FromDays(30), "T", "M", c, true, true, true, "", "", "ch", {})
        mid = N.SendRepeatingNotification(12, 5000, 60000, "T", "M", c, true, true, true, "", "", "ch", nil)
        N.CreateChannel("ch", "Name", "Desc", c, false, "", N.Importance.Max, true, { 0, 100 })
        perm = N.HasNotificationPermission()
        names = N.NotificationListenerName .. "/" .. N.NotificationHandleMethodName
        q = N.QueryNotification()
    )");
    auto g = env->Globals();
    EXPECT_EQ(Args("SetNotification")[0], "int:" + std::to_string(g.Get<int>("id")));
    EXPECT_EQ(Args("SetNotification")[1], "long:90000");
    // The script's alpha of 9 is dropped on the Lua path too.
    EXPECT_EQ(Args("SetNotification")[11], "int:16744448");
    EXPECT_EQ(g.Get<int>("rid"), 11);
    EXPECT_EQ(g.Get<int>("mid"), 12);
    // The newest repeating call is the one with plain numbers, so 60000 shows that they were taken
    // as milliseconds and not as seconds.
    EXPECT_EQ(Args("SetRepeatingNotification")[5], "long:60000");
    EXPECT_EQ(Args("CreateChannel")[3], "int:5");
    EXPECT_EQ(Args("CreateChannel")[8], "long[]:[0,100]");
    EXPECT_TRUE(g.Get<bool>("perm"));
    EXPECT_EQ(g.Get<std::string>("names"), "NotificationListener/OnLocalNotification");
    const std::string q = g.Get<std::string>("q");
    // Looks for the ids inside the text and does not compare it whole, since the order of the ids
    // is not what is tested.
    EXPECT_NE(q.find("11"), std::string::npos) << q;
    EXPECT_NE(q.find(std::to_string(g.Get<int>("id"))), std::string::npos) << q;
    // A plug-in error reaches Lua unchanged.
    AndroidBridge::RegisterStatic(N::fullClassName(), "GoToNotificationSetting",
                                  [](const std::vector<engine::AndroidValue>&) -> engine::AndroidValue {
                                      throw std::runtime_error("java.lang.SecurityException: denied");
                                  });
    // pcall turns the C++ exception into a false result and an error value; without it the chunk
    // itself would fail.
    Run(R"(ok, err = pcall(Corvina.LocalNotification.GoToNotificationSetting))");
    EXPECT_FALSE(g.Get<bool>("ok"));
    // A substring search leaves room for text that Lua may put around the message.
    EXPECT_NE(g.Get<std::string>("err").find("java.lang.SecurityException: denied"), std::string::npos);
}

}  // namespace
}  // namespace Corvina
