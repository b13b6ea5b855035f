/*
 * Drives the purchase manager through a real Lua environment and a scripted store, then checks
 * what Lua heard, what the store's journal recorded, what was logged and what reached the
 * purchases file. Requests go in through Lua or directly on the manager; the store's answers
 * arrive only when the engine runs frames, so a test steps frames before it looks at the results.
 * The manager and the store state are process-wide, so the fixture resets them around every test.
 * Tests that need a second launch reset memory but keep the data folder.
 */
#include "services/purchase/PurchaseMgr.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/util/AppSetting.h"
#include "host/util/LogUtil.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "services/purchase/RegisterLua.h"

namespace Corvina {
namespace {

using namespace sdk::store;
using Strings = std::vector<std::string>;

// One product for each ptype, and each with a different set of store ids: coins_1 (0, consumable)
// has one per store, vip (2, subscription) only a Google Play one, and noads (1, non-consumable)
// none, which makes the store use the pid itself.
const char* kCatalogue = R"([
  {"pid": "coins_1", "ptype": 0, "varient": [{"id": "gp.coins.1", "store": "GooglePlay"}, {"id": "ios.coins.1", "store": "AppleAppStore"}]},
  {"pid": "vip", "ptype": 2, "varient": [{"id": "gp.vip", "store": "GooglePlay"}]},
  {"pid": "noads", "ptype": 1, "varient": []}
])";

// The manager is a singleton that outlives each test, so anything left in it would leak into the
// next one. SetUp and TearDown both reset it, which also covers a test that stops early at a
// failed ASSERT.
struct PurchaseTest : ::testing::Test {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    std::shared_ptr<lua::Env> env;
    PurchaseMgr& mgr = PurchaseMgr::Me();

    void SetUp() override {
        static bool exposed = false;
        // The Lua registry is shared by the whole process while SetUp runs once per test, so the
        // static flag limits registration to the first test.
        if (!exposed) {
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterPurchaseLua(lua::Registry::Get());
        }
        exposed = true;
        // Set on every run because the mode is global and FakeStoreOnlyInDebugMode switches it to
        // release.
        AppSetting::runningMode = "debug";
        sdk::CallbackQueue::Install();
        sdk::CallbackQueue::Clear();
        StoreSdk::ResetForTests();
        mgr.ResetForTests();
        NewEnv();
    }
    void TearDown() override {
        // The manager goes first because it may still hold a table that belongs to env; resetting
        // it lets go of that table while its environment is alive.
        mgr.ResetForTests();
        StoreSdk::ResetForTests();
        sdk::CallbackQueue::Clear();
        env.reset();
        AppSetting::runningMode = "debug";
        LogUtil::enableWarn = false;
    }
    // A fresh Lua environment with a purchase table that writes down every call.
    void NewEnv() {
        // The flags and records are globals of this environment, so a new one starts with an empty
        // call list and with failPending unset. Each handler writes its line before anything else,
        // so a call is still recorded when the pending handler then raises its error. The "self"
        // prefix on OnCsInitialized shows that the manager passes the table itself as first
        // argument, as a colon call would.
        env = lua::Env::Create();
        Run(R"(
            calls = {}
            local function add(s) calls[#calls + 1] = s end
            shop = {
                OnCsInitialized = function(self) add((self == shop and "self" or "?") .. ":OnCsInitialized") end,
                OnCsInitializeFailed = function(self) add("OnCsInitializeFailed") end,
                OnCsPurchasePending = function(self, id, receipt, product)
                    add("OnCsPurchasePending:" .. id .. ":" .. tostring(#receipt > 0) .. ":" .. product.definition.id
                        .. ":" .. tostring(product.hasReceipt))
                    lastReceipt, lastProduct = receipt, product
                    if failPending then error("handler broke") end
                end,
                OnCsPurchaseFailed = function(self, id, reason) add("OnCsPurchaseFailed:" .. id .. ":" .. reason) end,
                OnCSTransactionsRestored = function(self, ok, msg) add("OnCSTransactionsRestored:" .. tostring(ok) .. ":" .. msg) end,
                OnCsFetchAdditionalProductSucceeded = function(self) add("OnCsFetchAdditionalProductSucceeded") end,
                OnCsFetchAdditionalProductFailed = function(self) add("OnCsFetchAdditionalProductFailed") end,
            }
        )");
    }
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    Strings Calls() { return env->Globals().Get<Strings>("calls"); }
    lua::Table Shop() { return env->Globals().Get<lua::Table>("shop"); }
    // Init through Lua and the frames until the store has answered.
    void Start(bool fake = false) {
        // The long bracket [==[ ... ]==] lets the JSON go into the chunk as it is: neither its
        // quotes nor its square brackets can end the Lua string.
        Run(std::string("Corvina.PurchaseMgr.Me:Init([==[") + kCatalogue + "]==], " + (fake ? "true" : "false") + ", shop)");
        engine.Frames(2);
    }
    // A process restart: memory gone, the data folder kept.
    void Restart() {
        // Answers still queued for the old process must not reach the new one, so the queue is
        // emptied before the store and the manager are reset. Nothing here touches dir, and what
        // the purchases file holds is what the next Start finds.
        sdk::CallbackQueue::Clear();
        StoreSdk::ResetForTests();
        mgr.ResetForTests();
        NewEnv();
    }
    std::string PurchasesFile() {
        std::string text;
        // The result of the read is ignored, so a file that was never written gives an empty
        // string, which is what the fake store test expects.
        engine::ReadWholeFile(StoreSdk::PurchasesPath(), text);
        return text;
    }
    std::vector<std::string> Unconsumed() {
        std::vector<std::string> ids;
        for (const auto& p : mgr.GetUnconsumedProducts()) ids.push_back(p->definition.id);
        return ids;
    }
};

TEST_F(PurchaseTest, CatalogueCases) {
    struct Case {
        const char* json;
        bool ok;
        Strings added;  // "id/type/ids"
    };
    // A null value is accepted where a missing key is not: a null ptype becomes Consumable and a
    // null pid an empty id. Numbers are converted as well, so pid 5 becomes "5" and ptype 1.0
    // NonConsumable, but a ptype given as the string "0" or outside the known types, such as 7, is
    // refused.
    const Case cases[] = {
        {R"([{"pid": "a", "ptype": null, "varient": [{"id": "gp.a", "store": "GooglePlay"}]}])", true,
         {"a/Consumable/{\"GooglePlay\":\"gp.a\"}"}},
        {R"([{"pid": 5, "ptype": 1.0, "varient": []}, {"pid": null, "ptype": 2, "varient": []}])", true,
         {"5/NonConsumable/{}", "/Subscription/{}"}},
        {R"([{"pid": "a", "varient": []}])", false, {}},
        {R"([{"ptype": 0, "varient": []}])", false, {}},
        {R"([{"pid": "a", "ptype": 0}])", false, {}},
        {R"([{"pid": "a", "ptype": 0, "varient": {}}])", false, {}},
        {R"([{"pid": "a", "ptype": 0, "varient": [{"id": "x"}]}])", false, {}},
        {R"([{"pid": "a", "ptype": 7, "varient": []}])", false, {}},
        {R"([{"pid": "a", "ptype": "0", "varient": []}])", false, {}},
        {R"({"pid": "a"})", false, {}},
        {R"([1])", false, {}},
        {R"(not json)", false, {}},
    };
    for (const auto& c : cases) {
        // Clears the journal, so the calls counted below belong to this case alone. No frames run
        // in this test: only the calls made inside Init matter, not the store's answer.
        StoreSdk::ResetForTests();
        // Handed over as a global so that the JSON needs no quoting inside the Lua chunk; pcall
        // then turns the exception thrown by Init into ok == false.
        env->Globals().Set("catalogue", std::string(c.json));
        Run("ok, err = pcall(function() Corvina.PurchaseMgr.Me:Init(catalogue, false, shop) end)");
        EXPECT_EQ(env->Globals().Get<bool>("ok"), c.ok) << c.json << " " << env->Globals().Get<std::string>("err");
        Strings added;
        // Rebuilds each added product as "id/type/ids", for example
        // a/Consumable/{"GooglePlay":"gp.a"}. The list is compared only for accepted catalogues.
        for (const auto& a : StoreSdk::Journal().CallsOf("add_product"))
            added.push_back(*a.args.Find("id")->AsString() + "/" + *a.args.Find("type")->AsString() + "/" +
                            sdk::ToJson(*a.args.Find("ids")));
        if (c.ok) {
            EXPECT_EQ(added, c.added) << c.json;
        }
        // A refused catalogue never starts the store.
        EXPECT_EQ(StoreSdk::Journal().CallsOf("initialize").size(), c.ok ? 1u : 0u) << c.json;
    }
}

TEST_F(PurchaseTest, InitialisationLogsTheProductsAndTellsLua) {
    sdk::testing::LogCapture log;
    EXPECT_FALSE(mgr.IsInited());
    Start();
    EXPECT_TRUE(mgr.IsInited());
    EXPECT_FALSE(mgr.IsPurchasing());
    EXPECT_EQ(Calls(), Strings{"self:OnCsInitialized"});
    Strings lines;
    for (const auto& l : log.lines) lines.push_back(l.text);
    auto at = std::find(lines.begin(), lines.end(), "========== Available items: ===========");
    ASSERT_NE(at, lines.end());
    // Eleven lines are six for the item list and five for the definitions. The extra line in the
    // first block belongs to vip, a subscription that has no receipt yet. Each item line ends in
    // an empty field because nothing has been bought, so there is no transaction id. In the second
    // block coins_1 shows its Google Play id out of the two in the catalogue, and noads falls back
    // to its own id.
    EXPECT_EQ(Strings(at, at + 11),
              (Strings{"========== Available items: ===========",
                       "coins_1 -  - USD - 0.99 - $0.99 - ",
                       "vip -  - USD - 0.99 - $0.99 - ",
                       "the product should have a valid receipt",
                       "noads -  - USD - 0.99 - $0.99 - ",
                       "========== Available items end ===========",
                       "========== LogProductDefinitions Start ===========",
                       "id: coins_1\nstore-specific id: gp.coins.1\ntype: Consumable\nenabled: enabled\n",
                       "id: vip\nstore-specific id: gp.vip\ntype: Subscription\nenabled: enabled\n",
                       "id: noads\nstore-specific id: noads\ntype: NonConsumable\nenabled: enabled\n",
                       "========== LogProductDefinitions End ==========="}));
    // Google Play offers no Apple extension: a warning, and the store still comes up.
    EXPECT_TRUE(log.Contains("IAppleExtensions is not available in store GooglePlay"));
    EXPECT_EQ(*StoreSdk::Journal().CallsOf("initialize")[0].args.Find("store")->AsString(), "GooglePlay");
}

TEST_F(PurchaseTest, InitialisationFailuresByReason) {
    struct Case {
        InitializationFailureReason reason;
        std::string message;
        std::string line;
        engine::LogType type;
    };
    const Case cases[] = {
        {InitializationFailureReason::PurchasingUnavailable, "", "Billing disabled!", engine::LogType::Warning},
        {InitializationFailureReason::NoProductsAvailable, "", "No products available for purchase!", engine::LogType::Warning},
        {InitializationFailureReason::AppNotKnown, "", "Is your App correctly uploaded on the relevant publisher console?",
         engine::LogType::Error},
        {InitializationFailureReason::AppNotKnown, "bad key",
         "Is your App correctly uploaded on the relevant publisher console? bad key", engine::LogType::Error},
    };
    for (const auto& c : cases) {
        // Each case needs its own launch: the exact comparison with a single OnCsInitializeFailed
        // would fail if calls from the case before were still in the list.
        Restart();
        sdk::testing::LogCapture log;
        StoreSdk::FailNextInitialize(c.reason, c.message);
        Start();
        EXPECT_FALSE(mgr.IsInited());
        EXPECT_EQ(Calls(), Strings{"OnCsInitializeFailed"});
        // Guards the index below: size() is unsigned, so with fewer than two lines size() - 2
        // would wrap round to a huge number.
        ASSERT_GE(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[log.lines.size() - 2].text, "Billing failed to initialize!");
        // A message from the store is appended to the reason's own text after a space, as in the
        // "bad key" case; the reason alone decides between warning and error.
        EXPECT_EQ(log.lines.back().text, c.line);
        EXPECT_EQ(log.lines.back().type, c.type);
    }
}

TEST_F(PurchaseTest, BuyStaysPendingAcrossAKilledProcessUntilConfirmed) {
    std::filesystem::remove(StoreSdk::PurchasesPath());
    // The fork comes before Start, so the parent's store and manager stay untouched by the
    // purchase. The two processes share only the data folder, which makes the file the one way the
    // parent can learn of it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first process buys and dies before the game confirms.
        Start();
        Run("Corvina.PurchaseMgr.Me:StartPurchase('coins_1')");
        engine.Frames(2);
        bool pending = Calls() == Strings{"self:OnCsInitialized", "OnCsPurchasePending:coins_1:true:coins_1:true"};
        // _exit leaves at once, without running the fixture's teardown or the rest of the test
        // program in the child. Status 3 means Lua never saw the pending purchase, 4 that the kill
        // did not take effect; the parent prints the status if the child was not ended by a
        // signal.
        if (!pending) _exit(3);
        // SIGKILL cannot be handled, so no destructor or exit hook gets to save anything: the
        // purchase must already be in the file when Lua hears of it.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_NE(PurchasesFile().find("\"productId\":\"coins_1\""), std::string::npos);

    // The next process finds it pending again: unconsumed and handed to Lua once more.
    Start();
    EXPECT_EQ(Unconsumed(), Strings{"coins_1"});
    EXPECT_EQ(Calls(), (Strings{"self:OnCsInitialized", "OnCsPurchasePending:coins_1:true:coins_1:true"}));
    // The product list reaches Lua with its C++ indexes, so the first entry is [0] and not [1].
    Run("unconsumed = Corvina.PurchaseMgr.Me:GetUnconsumedProducts()[0].definition.id");
    EXPECT_EQ(env->Globals().Get<std::string>("unconsumed"), "coins_1");
    // Buying it again is refused while it is pending.
    Run("Corvina.PurchaseMgr.Me:StartPurchase('coins_1')");
    engine.Frames(1);
    EXPECT_EQ(Calls().back(), "OnCsPurchaseFailed:coins_1:ExistingPurchasePending");

    Run("finished = Corvina.PurchaseMgr.Me:FinishPurchase('coins_1')");
    EXPECT_TRUE(env->Globals().Get<bool>("finished"));
    // No frame runs between the confirmation and this check: FinishPurchase takes the entry out of
    // the file before it returns.
    EXPECT_EQ(PurchasesFile().find("coins_1"), std::string::npos);
    Restart();
    Start();
    EXPECT_TRUE(Unconsumed().empty());
    EXPECT_EQ(Calls(), Strings{"self:OnCsInitialized"});
}

TEST_F(PurchaseTest, LuaErrorInThePendingCallbackLeavesThePurchasePending) {
    sdk::testing::LogCapture log;
    Start();
    // failPending makes the handler raise its error after it has recorded the call. The manager
    // must catch that error, log it and still answer that the purchase is pending, or the player
    // could lose what was paid for.
    Run("failPending = true; Corvina.PurchaseMgr.Me:StartPurchase('coins_1')");
    engine.Frames(2);
    EXPECT_TRUE(log.Contains("OnCsPurchasePending failed for coins_1"));
    EXPECT_NE(PurchasesFile().find("coins_1"), std::string::npos);
    // The new environment has no failPending, so the purchase is handed over again to a handler
    // that works.
    Restart();
    Start();
    EXPECT_EQ(Unconsumed(), Strings{"coins_1"});
}

TEST_F(PurchaseTest, FinishPurchaseBeforeInitialisationReportsFailure) {
    sdk::testing::LogCapture log;
    // The empty journal below shows that the manager itself refuses here, without asking the
    // store.
    EXPECT_FALSE(mgr.FinishPurchase("coins_1"));
    EXPECT_TRUE(log.Contains("FinishPurchase before the store is initialised: coins_1"));
    EXPECT_TRUE(StoreSdk::Journal().CallsOf("confirm_pending_purchase").empty());
    // Unknown ids after initialisation: the store's error becomes a warning.
    Start();
    EXPECT_FALSE(mgr.FinishPurchase("nothing"));
    EXPECT_TRUE(log.Contains("ConfirmPendingPurchase: product is null"));
}

TEST_F(PurchaseTest, FailedPurchaseLogsTheStoresDetailsAndTellsLuaTheReasonName) {
    Start();
    // Capturing starts only after initialisation, because the lines are compared as a whole list
    // and the product listing would be part of it.
    sdk::testing::LogCapture log;
    StoreSdk::SetPurchaseAnswer(StoreSdk::Answer::Fail, PurchaseFailureReason::UserCancelled,
                                StoreSpecificPurchaseErrorCode::BILLING_RESPONSE_RESULT_USER_CANCELED);
    mgr.StartPurchase("coins_1");
    engine.Frames(1);
    Strings lines;
    for (const auto& l : log.lines) lines.push_back(l.text);
    EXPECT_EQ(lines, (Strings{"Purchase failed: coins_1", "UserCancelled",
                              "Store specific error code: BILLING_RESPONSE_RESULT_USER_CANCELED",
                              "Purchase failure description message: the purchase did not go through"}));
    // Lua gets the reason as its name, not as a number, so handlers compare strings such as
    // "UserCancelled".
    EXPECT_EQ(Calls().back(), "OnCsPurchaseFailed:coins_1:UserCancelled");
    // Unknown ids and requests before initialisation start nothing.
    Restart();
    // Asked before Start on purpose: the request is dropped, not kept until the store is ready, so
    // the journal must still be empty after initialisation.
    mgr.StartPurchase("coins_1");
    Start();
    mgr.StartPurchase("unknown");
    engine.Frames(1);
    EXPECT_TRUE(StoreSdk::Journal().CallsOf("initiate_purchase").empty());
}

TEST_F(PurchaseTest, RestoreGoesToGooglePlayAndNowhereWithoutExtensions) {
    Start();
    sdk::testing::LogCapture log;
    StoreSdk::SetRestoreAnswer(true, "restored 0");
    Run("Corvina.PurchaseMgr.Me:RestorePurchase()");
    engine.Frames(1);
    // The journal names the extension that took the request, which shows that the manager chose
    // the Google Play one.
    EXPECT_EQ(*StoreSdk::Journal().CallsOf("restore_transactions")[0].args.Find("extension")->AsString(), "google");
    EXPECT_TRUE(log.Contains("Transactions restored.True"));
    EXPECT_EQ(Calls().back(), "OnCSTransactionsRestored:true:restored 0");

    Restart();
    // Google Play offers no Apple extension either, so the manager has nowhere to send a restore.
    // Initialisation must still succeed, and the request ends without a call to the store or to
    // Lua.
    StoreSdk::SetExtensionAvailable("google", false);
    Start();
    Run("Corvina.PurchaseMgr.Me:RestorePurchase()");
    engine.Frames(2);
    EXPECT_TRUE(StoreSdk::Journal().CallsOf("restore_transactions").empty());
    EXPECT_EQ(Calls(), Strings{"self:OnCsInitialized"});
}

TEST_F(PurchaseTest, FakeStoreOnlyInDebugMode) {
    AppSetting::runningMode = "release";
    // Lua asks for the fake store, but release mode overrides the request: the journal shows a
    // start with GooglePlay, and the switch below has no effect either.
    Start(true);
    EXPECT_EQ(*StoreSdk::Journal().CallsOf("initialize")[0].args.Find("store")->AsString(), "GooglePlay");
    mgr.SetUseFakeUseState(true);
    EXPECT_FALSE(StandardPurchasingModule::Instance().useFakeStoreAlways());

    Restart();
    // Restart leaves the mode alone, so it has to be set back before Init reads it.
    AppSetting::runningMode = "debug";
    Start(true);
    EXPECT_EQ(*StoreSdk::Journal().CallsOf("initialize")[0].args.Find("store")->AsString(), "fake");
    EXPECT_EQ(StandardPurchasingModule::Instance().useFakeStoreUIMode(), FakeStoreUIMode::StandardUser);
    // A fake purchase is pending too, and never written to the data folder.
    mgr.StartPurchase("vip");
    engine.Frames(1);
    EXPECT_EQ(Calls().back(), "OnCsPurchasePending:vip:true:vip:true");
    EXPECT_TRUE(PurchasesFile().empty());
    mgr.SetUseFakeUseState(false);
    EXPECT_FALSE(StandardPurchasingModule::Instance().useFakeStoreAlways());
}

TEST_F(PurchaseTest, UnreadableReceiptsDoNotStopInitialisation) {
    std::filesystem::create_directories(std::filesystem::path(StoreSdk::PurchasesPath()).parent_path());
    // Both entries are owned but already confirmed ("pending": false), so they count as unconsumed
    // and are not handed to Lua. The receipt of vip is not JSON at all; that of noads can be
    // parsed, but its inner "json" holds an array where an object belongs. The temporary stream
    // closes at the end of the statement, so the file is complete before Start reads it.
    std::ofstream(StoreSdk::PurchasesPath()) << R"({"purchases": [
        {"productId": "vip", "transactionId": "t1", "receipt": "{not json", "pending": false},
        {"productId": "noads", "transactionId": "t2", "receipt": "{\"Store\":\"GooglePlay\",\"Payload\":\"{\\\"json\\\":\\\"[]\\\"}\"}", "pending": false}
    ]})";
    sdk::testing::LogCapture log;
    Start();
    EXPECT_TRUE(mgr.IsInited());
    EXPECT_EQ(Calls(), Strings{"self:OnCsInitialized"});
    EXPECT_EQ(Unconsumed(), (Strings{"vip", "noads"}));
    EXPECT_TRUE(log.Contains("The product receipt does not contain enough information"));
    // An unreadable receipt gives null here instead of an exception, so Lua can ask about any
    // product.
    EXPECT_EQ(mgr.GetSubscriptionInfo("vip"), nullptr);
}

TEST_F(PurchaseTest, SubscriptionInfoFromTheReceipt) {
    Start();
    EXPECT_EQ(mgr.GetSubscriptionInfo("vip"), nullptr);      // no receipt yet
    EXPECT_EQ(mgr.GetSubscriptionInfo("coins_1"), nullptr);  // not a subscription
    mgr.StartPurchase("vip");
    engine.Frames(1);
    // Confirming a subscription does not take its receipt away, unlike a consumable's, so its
    // facts can still be read afterwards.
    EXPECT_TRUE(mgr.FinishPurchase("vip"));
    Run(R"(
        local info = Corvina.PurchaseMgr.Me:GetSubscriptionInfo("vip")
        sub = { info:getProductId(), info:isSubscribed(), info:isAutoRenewing(), info:getRemainingTime().TotalSeconds }
    )");
    auto sub = env->Globals().Get<lua::Table>("sub");
    EXPECT_EQ(sub.Get<std::string>(1), "gp.vip");
    // The answers are values of the store's Result enum and reach Lua as numbers, so scripts must
    // not test them as booleans: in Lua even 0 counts as true.
    EXPECT_EQ(sub.Get<int>(2), static_cast<int>(Result::True));
    EXPECT_EQ(sub.Get<int>(3), static_cast<int>(Result::True));
    // A new purchase runs for 30 days, 30 * 86400 = 2592000 seconds; the margin of 5 covers the
    // time that passes between buying and reading.
    EXPECT_NEAR(sub.Get<double>(4), 30 * 86400.0, 5);
    // An owned subscription keeps its receipt: the next start logs its facts.
    Restart();
    sdk::testing::LogCapture log;
    Start();
    // The list holds products that have a receipt, not only those awaiting confirmation, so a
    // confirmed subscription shows up at every start while it is owned.
    EXPECT_EQ(Unconsumed(), Strings{"vip"});
    EXPECT_TRUE(log.Contains("product id is: gp.vip"));
    EXPECT_TRUE(log.Contains("is subscribed? True"));
    EXPECT_TRUE(log.Contains("the number of product introductory price period cycles is: 0"));
    EXPECT_EQ(Calls(), Strings{"self:OnCsInitialized"});  // confirmed: not handed over again
}

TEST_F(PurchaseTest, FetchAdditionalProductAnswersByName) {
    mgr.FetchAdditionalProduct("coins_1");  // before initialisation: nothing
    Start();
    mgr.FetchAdditionalProduct("unknown");
    mgr.FetchAdditionalProduct("coins_1");
    engine.Frames(1);
    // Set only after a frame has delivered the first answer, so the failure falls on the second
    // fetch. The journal counts two fetches out of four requests: the early one and the unknown id
    // never reach the store.
    StoreSdk::FailNextFetch(InitializationFailureReason::NoProductsAvailable, "none");
    mgr.FetchAdditionalProduct("coins_1");
    engine.Frames(1);
    EXPECT_EQ(StoreSdk::Journal().CallsOf("fetch_additional_products").size(), 2u);
    EXPECT_EQ(Calls(), (Strings{"self:OnCsInitialized", "OnCsFetchAdditionalProductSucceeded",
                                "OnCsFetchAdditionalProductFailed"}));
}

TEST_F(PurchaseTest, GetProductByIdBeforeInitialisationWarns) {
    // Warnings are switched on for the line expected below; TearDown switches them off again for
    // the tests that follow.
    LogUtil::enableWarn = true;
    sdk::testing::LogCapture log;
    EXPECT_EQ(mgr.GetProductById("coins_1"), nullptr);
    EXPECT_TRUE(log.Contains("m_Controller is null"));
    Start();
    Run("p = Corvina.PurchaseMgr.Me:GetProductById('coins_1'); title, price = p.metadata.localizedTitle, p.metadata.localizedPrice");
    EXPECT_EQ(env->Globals().Get<std::string>("title"), "coins_1");
    EXPECT_DOUBLE_EQ(env->Globals().Get<double>("price"), 0.99);
}

TEST_F(PurchaseTest, SoftRestartDropsTheTableAndARebuiltEnvironmentHearsNothing) {
    Start();
    mgr.ResetLua();
    // The purchase itself still goes ahead without a table; only the report to Lua is dropped, so
    // the list keeps its single entry.
    mgr.StartPurchase("coins_1");
    engine.Frames(1);
    EXPECT_EQ(Calls(), Strings{"self:OnCsInitialized"});
    // Bound again, then the environment is rebuilt: the stale table is not called.
    Run("Corvina.PurchaseMgr.Me:Init('[]', false, shop)");
    // Holding the old environment until the new one exists makes them two distinct objects. Once
    // it is released, the manager's table refers to an environment that is gone, and the store's
    // answer to the Init above is still to come in the frames below.
    auto old = env;
    NewEnv();
    old.reset();
    engine.Frames(2);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PurchaseTest, ReceiptsTokensAndTransactionIdsStayOutOfLogsAndRecords) {
    LogUtil::enableWarn = true;
    // Captures from before the first Start, so the purchase, the refusal, the second launch and
    // the confirmation are all covered by the search at the end.
    sdk::testing::LogCapture log;
    Start();
    mgr.StartPurchase("coins_1");
    mgr.StartPurchase("vip");  // refused: one purchase at a time
    engine.Frames(1);
    Restart();
    Start();  // logs the unconsumed products with their transaction ids
    auto product = mgr.GetProductById("coins_1");
    ASSERT_TRUE(product && product->hasReceipt);
    const std::string tid = product->transactionID;
    const std::string receipt = product->receipt;
    // The receipt is JSON nested in strings: its "Payload" is a string holding an object with
    // "json" and "signature", and that "json" is again a string holding the purchase token and the
    // order id. Each layer has to be parsed before the next can be read.
    const auto payload = sdk::ParseJsonObject(*sdk::ParseJsonObject(product->receipt).Find("Payload")->AsString());
    const std::string json = *payload.Find("json")->AsString();
    const std::string token = *sdk::ParseJsonObject(json).Find("purchaseToken")->AsString();
    const std::string order = *sdk::ParseJsonObject(json).Find("orderId")->AsString();
    const std::string signature = *payload.Find("signature")->AsString();
    // The log may show the last four characters of the id. A length of at least 16 makes sure that
    // this tail is not the whole id, which the search below would then find.
    ASSERT_GE(tid.size(), 16u);
    EXPECT_TRUE(mgr.FinishPurchase("coins_1"));
    EXPECT_TRUE(log.Contains("coins_1 -  - USD - 0.99 - $0.99 - <redacted>..." + tid.substr(tid.size() - 4)));

    std::string records;
    for (const auto& f : std::filesystem::directory_iterator(dir.path + "/sdk"))
        if (f.path().extension() == ".jsonl") {
            std::ifstream in(f.path());
            std::stringstream s;
            s << in.rdbuf();
            records += s.str();
        }
    // Without this check the search would also pass if no records had been written or the wrong
    // folder had been read.
    ASSERT_NE(records.find("purchase_succeeded"), std::string::npos);
    for (const std::string& secret : {tid, token, order, signature, receipt}) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
        EXPECT_EQ(records.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
}  // namespace Corvina
