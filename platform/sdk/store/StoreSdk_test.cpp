/*
 * Runs the store against a test engine and a temporary data folder, with a recording listener in
 * place of the game. Purchases and initialisation answer through callbacks, so the tests step
 * engine frames and then compare the whole ordered list the listener heard, which catches extra or
 * misplaced calls as well as absent ones. What should outlast a restart is checked through the
 * text of the purchases file and a second start. The subscription tests need neither engine nor
 * store and call the receipt reader directly.
 */
#include "platform/sdk/store/StoreSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/TestEngine.h"
#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "platform/sdk/store/SubscriptionManager.h"

namespace sdk::store {
namespace {

// Writes down what the store tells it; answers purchases with a fixed result.
struct Listener : IStoreListener {
    std::vector<std::string> heard;
    // Null until an initialisation succeeds, so a test may use it only after a successful Start().
    StoreController* controller = nullptr;
    // Pending keeps a purchase open; a test that wants it finished sets Complete before buying.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
    void OnInitialized(StoreController& c, ExtensionProvider&) override {
        controller = &c;
        heard.push_back("initialized");
    }
    void OnInitializeFailed(InitializationFailureReason r) override { heard.push_back("failed:" + ToString(r)); }
    // The extra field shows which overload was called: a failure with a message logs
    // "failed:AppNotKnown:unknown app", one without logs "failed:NoProductsAvailable".
    void OnInitializeFailed(InitializationFailureReason r, const std::string& m) override {
        heard.push_back("failed:" + ToString(r) + ":" + m);
    }
    PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) override {
        heard.push_back("purchase:" + e.purchasedProduct->definition.id);
        return answer;
    }
    void OnPurchaseFailed(const ProductPtr& p, PurchaseFailureReason r) override {
        // A null product leaves the id field empty, which gives
        // "purchase_failed::ProductUnavailable".
        heard.push_back("purchase_failed:" + (p ? p->definition.id : std::string()) + ":" + ToString(r));
    }
};

struct StoreSdkTest : ::testing::Test {
    engine::TestEngine engine;
    testing::TempDataFolder dir;
    Listener listener;
    void SetUp() override {
        CallbackQueue::Install();
        // Callbacks left in the queue by an earlier test would otherwise reach this test's
        // listener.
        CallbackQueue::Clear();
        StoreSdk::ResetForTests();
    }
    // Runs before the fixture's members are destroyed, so the store is reset while the listener
    // whose address it was given still exists.
    void TearDown() override {
        StoreSdk::ResetForTests();
        CallbackQueue::Clear();
    }
    // Only "gem" gets a Google Play id of its own; "pass" has no store ids and goes by its own id
    // in the store. The listener's answer has to be set before purchases are made, not before this
    // call.
    void Start() {
        auto b = ConfigurationBuilder::Instance(StandardPurchasingModule::Instance());
        IDs ids;
        ids.Add("gp.gem", GooglePlay);
        b.AddProduct("gem", ProductType::Consumable, ids);
        b.AddProduct("pass", ProductType::NonConsumable, IDs());
        StoreSdk::Initialize(&listener, b);
        // Initialisation is answered in later frames; after these two the listener has heard the
        // result.
        engine.Frames(2);
    }
    std::string File() {
        std::string t;
        engine::ReadWholeFile(StoreSdk::PurchasesPath(), t);
        return t;
    }
};

TEST_F(StoreSdkTest, CompletedPurchasesAreConsumedAndOwnedOnesStay) {
    listener.answer = PurchaseProcessingResult::Complete;
    Start();
    listener.controller->InitiatePurchase(listener.controller->WithID("gem"));
    engine.Frames(1);
    // "gem" is also part of "gp.gem", so one search rules out both ids.
    EXPECT_EQ(File().find("gem"), std::string::npos);  // consumed at once
    listener.controller->InitiatePurchase(listener.controller->WithID("pass"));
    engine.Frames(1);
    EXPECT_NE(File().find("\"pending\":false"), std::string::npos);
    listener.controller->InitiatePurchase(listener.controller->WithID("pass"));
    engine.Frames(1);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"initialized", "purchase:gem", "purchase:pass",
                                                        "purchase_failed:pass:DuplicateTransaction"}));
    // Acts as an app restart: the state in memory goes, while the purchases file stays in the
    // temporary folder for the next Start() to read.
    StoreSdk::ResetForTests();
    listener.heard.clear();
    Start();  // owned, not pending: has its receipt, not handed over again
    EXPECT_TRUE(listener.controller->WithID("pass")->hasReceipt);
    EXPECT_FALSE(listener.controller->WithID("gem")->hasReceipt);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"initialized"});
}

TEST_F(StoreSdkTest, OnePurchaseAtATimeAndWaitingPurchasesEndByTest) {
    Start();
    // Keeps the gem purchase open, so that the next one meets a purchase in progress.
    StoreSdk::SetPurchaseAnswer(StoreSdk::Answer::Wait);
    auto gem = listener.controller->WithID("gem");
    listener.controller->InitiatePurchase(gem);
    listener.controller->InitiatePurchase(listener.controller->WithID("pass"));
    // A null product is refused as unavailable even while another purchase is open.
    listener.controller->InitiatePurchase(nullptr);
    engine.Frames(1);
    // No frame is run after this, so the failure must reach the listener within the call. That is
    // why gem, though started first, is heard last.
    StoreSdk::FailPurchase("gem", PurchaseFailureReason::PaymentDeclined,
                           StoreSpecificPurchaseErrorCode::BILLING_RESPONSE_RESULT_ERROR, "card");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"initialized", "purchase_failed:pass:ExistingPurchasePending",
                                                        "purchase_failed::ProductUnavailable",
                                                        "purchase_failed:gem:PaymentDeclined"}));
    EXPECT_TRUE(File().empty());
}

TEST_F(StoreSdkTest, InitialisationFailsWithoutProductsForSaleOrWhenAsked) {
    // Covers one initialisation: the second Start() below fails for its own reason, having nothing
    // left to sell.
    StoreSdk::FailNextInitialize(InitializationFailureReason::AppNotKnown, "unknown app");
    Start();
    // Products are taken off sale by their store ids, hence "gp.gem" but plain "pass".
    StoreSdk::SetUnavailable("gp.gem");
    StoreSdk::SetUnavailable("pass");
    Start();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"failed:AppNotKnown:unknown app", "failed:NoProductsAvailable"}));
}

TEST_F(StoreSdkTest, AnUnreadablePurchasesFileIsReportedAndReadAsEmpty) {
    // An ofstream creates a file but no folders, so the parent must exist first.
    std::filesystem::create_directories(std::filesystem::path(StoreSdk::PurchasesPath()).parent_path());
    // Well-formed JSON whose "purchases" has the wrong type. The temporary stream closes at the
    // end of the statement, so the text is on disk before Start() reads it.
    std::ofstream(StoreSdk::PurchasesPath()) << "{\"purchases\": 3}";
    testing::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("store purchases file unreadable"));
    EXPECT_EQ(listener.heard, std::vector<std::string>{"initialized"});
}

TEST(SubscriptionManagerTest, PeriodsAndBadReceipts) {
    using std::chrono::seconds;
    EXPECT_EQ(SubscriptionManager::ParsePeriod("P1W"), seconds(7 * 86400));
    EXPECT_EQ(SubscriptionManager::ParsePeriod("P3D"), seconds(3 * 86400));
    EXPECT_EQ(SubscriptionManager::ParsePeriod("P1M"), seconds(30 * 86400));
    EXPECT_EQ(SubscriptionManager::ParsePeriod("P1Y"), seconds(365 * 86400));
    // These fail at different checks: too short, no number after the P, unknown unit, text after
    // the unit, and a negative count.
    for (const char* bad : {"", "P", "1M", "PXM", "P1Q", "P1M2", "P-1D"})
        EXPECT_THROW(SubscriptionManager::ParsePeriod(bad), std::runtime_error) << bad;
    auto p = std::make_shared<Product>();
    p->hasReceipt = true;
    // Each receipt gets one layer further: broken JSON, a payload without "json", then a "json"
    // object without "productId".
    for (const char* receipt : {"{not json", "{\"Payload\":\"{}\"}", "{\"Store\":\"GooglePlay\",\"Payload\":\"{\\\"json\\\":\\\"{}\\\"}\"}"}) {
        p->receipt = receipt;
        EXPECT_THROW(SubscriptionManager(p, "").getSubscriptionInfo(), std::runtime_error) << receipt;
    }
}

}  // namespace
}  // namespace sdk::store
