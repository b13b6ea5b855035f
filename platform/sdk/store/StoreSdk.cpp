/*
 * Plays the part of a store in memory, with Google Play purchases also kept in a file. Calls check
 * and record their request, then post the answer to CallbackQueue, so the game hears back after
 * its own call has returned. A purchase goes from InitiatePurchase through CompletePurchase or
 * FailPurchase to the listener, and is saved before ProcessPurchase sees it. Initialisation
 * rebuilds the products, attaches saved receipts and hands unconfirmed purchases over again.
 * Everything shares one unlocked state object, so the code must stay on the main thread.
 */
#include "platform/sdk/store/StoreSdk.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/sdk/common/CallbackQueue.h"

namespace sdk::store {

namespace {

// A purchase the store holds: pending until confirmed; owned non-consumables and
// subscriptions stay afterwards.
struct Purchase {
    // This is the game's product id, not the store-specific one; Find and Consume match on it.
    std::string productId;
    std::string transactionId;
    std::string receipt;
    bool pending = true;
};

// One object backs the free functions, the controller and the extensions. A new field that must
// not outlast a test also needs a line in ResetForTests.
struct StoreState {
    CallJournal journal{"store"};
    IStoreListener* listener = nullptr;
    std::string store;  // the store in use once initialised
    bool initialised = false;
    std::vector<ProductPtr> products;
    std::vector<Purchase> fakePurchases;  // the fake store keeps nothing on disk
    // The controller, provider and extensions hold no data of their own. They live here so that
    // references given to the game stay valid for the whole process.
    StoreController controller;
    ExtensionProvider provider;
    AppleExtensions apple;
    GooglePlayStoreExtensions google;
    TransactionHistoryExtensions history;
    StoreSdk::Answer answer = StoreSdk::Answer::Succeed;
    PurchaseFailureReason failReason = PurchaseFailureReason::UserCancelled;
    StoreSpecificPurchaseErrorCode failCode = StoreSpecificPurchaseErrorCode::Unknown;
    // Set by InitiatePurchase and cleared by CompletePurchase or FailPurchase. While it holds an
    // id, further purchases are refused.
    std::optional<std::string> inFlight;  // product id of the purchase under way
    std::optional<std::pair<InitializationFailureReason, std::string>> failInit, failFetch;
    std::map<std::string, ProductMetadata> metadata;
    std::set<std::string> unavailable;
    bool restoreOk = true;
    std::string restoreMessage;
    std::set<std::string> missingExtensions;
    std::function<void(const ProductPtr&)> deferred;
    // A successful purchase sets this back to OK, whereas lastFailure keeps the last failure until
    // the next one or a reset.
    StoreSpecificPurchaseErrorCode lastCode = StoreSpecificPurchaseErrorCode::BILLING_RESPONSE_RESULT_OK;
    std::optional<PurchaseFailureDescription> lastFailure;
    std::mt19937_64 rng{std::random_device{}()};
};
StoreState& S() {
    static StoreState s;
    return s;
}

// False until DoInitialize has set the store, so loading and saving use the memory list before
// that.
bool Google() { return S().store == GooglePlay; }

// Picks n characters one by one from the alphabet, which must not be empty because its length is
// the divisor.
std::string RandomText(size_t n, const char* alphabet) {
    const size_t k = std::char_traits<char>::length(alphabet);
    std::string out(n, ' ');
    for (auto& c : out) c = alphabet[S().rng() % k];
    return out;
}
std::string Digits(size_t n) { return RandomText(n, "0123456789"); }

// The purchases of the store in use: the file for Google Play, memory for the fake store.
std::vector<Purchase> LoadPurchases() {
    if (!Google()) return S().fakePurchases;
    std::vector<Purchase> out;
    std::string text;
    // No readable file means no purchases, as on a first run, and is not logged.
    if (!engine::ReadWholeFile(StoreSdk::PurchasesPath(), text)) return out;
    try {
        Dict d = ParseJsonObject(text);
        const Value* list = d.Find("purchases");
        // Throwing sends a missing array down the same path as broken JSON: it is logged and the
        // store starts without purchases.
        if (!list || !list->AsList()) throw std::runtime_error("no purchases array");
        for (const auto& v : *list->AsList()) {
            const Dict* p = v.AsDict();
            // An entry that is not an object is skipped, so one bad entry does not cost the
            // others.
            if (!p) continue;
            // A field that is absent or not text reads as an empty string.
            auto str = [p](const char* k) {
                const Value* x = p->Find(k);
                return x && x->AsString() ? *x->AsString() : std::string();
            };
            // Only an explicit false counts as confirmed. With the flag missing or of another type
            // the purchase stays pending, so the game gets it again instead of losing it.
            const Value* pending = p->Find("pending");
            out.push_back({str("productId"), str("transactionId"), str("receipt"),
                           !pending || !std::holds_alternative<bool>(pending->v) || std::get<bool>(pending->v)});
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("store purchases file unreadable: ") + e.what());
    }
    return out;
}

// Replaces the whole stored list, so callers load it, change it and pass all of it back.
void SavePurchases(const std::vector<Purchase>& purchases) {
    if (!Google()) {
        S().fakePurchases = purchases;
        return;
    }
    List list;
    for (const auto& p : purchases)
        list.push_back(Dict{{"productId", p.productId},
                            {"transactionId", p.transactionId},
                            {"receipt", p.receipt},
                            {"pending", p.pending}});
    const std::string path = StoreSdk::PurchasesPath();
    std::error_code ec;
    // The error code form does not throw; if the folder can't be made, the write below fails and
    // is logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!engine::WriteFileAtomic(path, ToJson(Dict{{"purchases", list}})))
        engine::Debug::LogError("store purchases file could not be written: " + path);
}

// Looks up by game id and returns the first match, or null when the id is unknown.
ProductPtr Find(const std::string& id) {
    for (const auto& p : S().products)
        if (p->definition.id == id) return p;
    return nullptr;
}

// Metadata and availability are looked up by store-specific id and copied now, so SetMetadata and
// SetUnavailable affect only products built after them. Without metadata the title falls back to
// the game id.
ProductPtr MakeProduct(const std::string& id, ProductType type, const std::string& storeSpecificId) {
    auto p = std::make_shared<Product>();
    p->definition = {id, storeSpecificId, type, true};
    auto m = S().metadata.find(storeSpecificId);
    if (m != S().metadata.end()) {
        p->metadata = m->second;
    } else {
        p->metadata.localizedTitle = id;
    }
    p->availableToPurchase = !S().unavailable.count(storeSpecificId);
    return p;
}

// The fake store's receipt is one flat JSON object. Google Play's is JSON text nested in JSON
// text: the outer Payload is a string holding json, signature and skuDetails, and json and
// skuDetails are strings to be parsed once more.
std::string MakeReceipt(const Product& p, const std::string& token, const std::string& orderId) {
    if (!Google()) return ToJson(Dict{{"Store", FakeStore}, {"TransactionID", token}, {"Payload", "ThisIsFakeReceiptData"}});
    const bool subs = p.definition.type == ProductType::Subscription;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    Dict json{{"orderId", orderId},
              {"packageName", engine::Application::identifier()},
              {"productId", p.definition.storeSpecificId},
              {"purchaseTime", now},
              {"purchaseState", 0},
              {"purchaseToken", token},
              {"autoRenewing", subs},
              {"acknowledged", false}};
    const auto& m = p.metadata;
    // The price is given in millionths as a whole number. Adding 0.5 before the cast rounds to the
    // nearest: 4.99 becomes 4990000 even if the product falls a hair below it.
    Dict sku{{"productId", p.definition.storeSpecificId},
             {"type", subs ? "subs" : "inapp"},
             {"title", m.localizedTitle},
             {"description", m.localizedDescription},
             {"price", m.localizedPriceString},
             {"price_amount_micros", static_cast<int64_t>(m.localizedPrice * 1e6 + 0.5)},
             {"price_currency_code", m.isoCurrencyCode}};
    // The period, trial and introductory fields appear for subscriptions only, so a reader must
    // expect them to be absent for in-app products.
    if (subs) {
        sku.Set("subscriptionPeriod", m.subscriptionPeriod);
        sku.Set("freeTrialPeriod", m.freeTrialPeriod);
        sku.Set("introductoryPrice", m.introductoryPrice);
        sku.Set("introductoryPricePeriod", m.introductoryPricePeriod);
        sku.Set("introductoryPriceCycles", m.introductoryPriceCycles);
    }
    Dict payload{{"json", ToJson(json)}, {"signature", RandomText(344, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")},
                 {"skuDetails", ToJson(sku)}};
    return ToJson(Dict{{"Store", GooglePlay}, {"TransactionID", token}, {"Payload", ToJson(payload)}});
}

// Settles the first pending purchase of the product. A consumable is removed along with its
// receipt and can be bought again; other types stay in the list as owned and keep their receipt.
// With nothing pending, no purchase changes. The record flag is set for the game's own
// confirmation and not for a Complete result.
void Consume(const ProductPtr& product, bool record) {
    auto purchases = LoadPurchases();
    bool wasPending = false;
    for (auto it = purchases.begin(); it != purchases.end(); ++it) {
        if (it->productId != product->definition.id || !it->pending) continue;
        wasPending = true;
        if (product->definition.type == ProductType::Consumable) {
            purchases.erase(it);
            product->hasReceipt = false;
            product->receipt.clear();
            product->transactionID.clear();
        } else {
            it->pending = false;
        }
        // The loop has to end here, because erase has made the iterator invalid.
        break;
    }
    if (wasPending) SavePurchases(purchases);
    if (record) S().journal.Record("confirm_pending_purchase", {{"product", product->definition.id}, {"pending", wasPending}});
}

// Hands the purchase to the listener; Complete ends the store's hold on it.
void Process(const ProductPtr& product) {
    // Without a listener the purchase stays pending and comes back after a later initialisation.
    if (!S().listener) return;
    if (S().listener->ProcessPurchase({product}) == PurchaseProcessingResult::Complete) Consume(product, false);
}

// The product may be null, for a null purchase request or an unknown id, so the id is passed
// separately.
void Fail(const ProductPtr& product, const std::string& productId, PurchaseFailureReason reason,
          StoreSpecificPurchaseErrorCode code, const std::string& message) {
    // Code and failure are stored before the listener is called, so it can ask the transaction
    // history from inside OnPurchaseFailed.
    S().lastCode = code;
    S().lastFailure = PurchaseFailureDescription{productId, reason, message};
    S().journal.Record("purchase_failed", {{"product", productId}, {"reason", ToString(reason)}});
    if (S().listener) S().listener->OnPurchaseFailed(product, reason);
}

void Succeed(const std::string& productId) {
    ProductPtr product = Find(productId);
    if (!product) return;
    const std::string token = Google() ? RandomText(60, "abcdefghijklmnopqrstuvwxyz") + "." + RandomText(40, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_")
                                       : "fake-" + Digits(12);
    const std::string orderId = "GPA." + Digits(4) + "-" + Digits(4) + "-" + Digits(4) + "-" + Digits(5);
    // The receipt must exist before the purchase is added below, since the saved entry carries a
    // copy for the next start.
    product->receipt = MakeReceipt(*product, token, orderId);
    product->transactionID = token;
    product->hasReceipt = true;
    auto purchases = LoadPurchases();
    purchases.push_back({productId, token, product->receipt, true});
    SavePurchases(purchases);  // kept before the game hears of it, so a crash loses nothing
    S().lastCode = StoreSpecificPurchaseErrorCode::BILLING_RESPONSE_RESULT_OK;
    S().journal.Record("purchase_succeeded", {{"product", productId}, {"transaction_id", token}}, {"transaction_id"});
    Process(product);
}

// Runs from the callback queue on its own copies of the products and the store name.
void DoInitialize(std::vector<ConfiguredProduct> configured, std::string store) {
    StoreState& s = S();
    if (s.failInit) {
        // The failure is copied and then cleared, so it hits one initialisation only. This path
        // returns before the store and products are touched.
        auto [reason, message] = *s.failInit;
        s.failInit.reset();
        s.journal.Record("callback", {{"kind", "initialize_failed"}, {"reason", ToString(reason)}});
        if (!s.listener) return;
        if (message.empty()) s.listener->OnInitializeFailed(reason);
        else s.listener->OnInitializeFailed(reason, message);
        return;
    }
    // Must be set before LoadPurchases below, which chooses between file and memory by it.
    s.store = store;
    s.products.clear();
    bool any = false;
    for (const auto& c : configured) {
        // A product without an id for this store uses its game id: "gems" with no entry for the
        // store gets the store-specific id "gems".
        const std::string* sid = c.ids.Find(store);
        auto p = MakeProduct(c.id, c.type, sid ? *sid : c.id);
        any = any || p->availableToPurchase;
        s.products.push_back(p);
    }
    // Covers both an empty product list and one where nothing is for sale. The store name is
    // cleared too, so the state is that of a store not initialised.
    if (!any) {
        s.products.clear();
        s.store.clear();
        s.journal.Record("callback", {{"kind", "initialize_failed"}, {"reason", "NoProductsAvailable"}});
        if (s.listener) s.listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        return;
    }
    std::vector<ProductPtr> pending;
    // Gives each known product its saved receipt. A purchase whose product is not configured is
    // passed over but stays saved, so it returns once the product is configured again.
    for (const auto& purchase : LoadPurchases()) {
        ProductPtr p = Find(purchase.productId);
        if (!p) continue;
        p->hasReceipt = true;
        p->receipt = purchase.receipt;
        p->transactionID = purchase.transactionId;
        if (purchase.pending) pending.push_back(p);
    }
    s.initialised = true;
    s.journal.Record("callback", {{"kind", "initialized"}, {"products", static_cast<int64_t>(s.products.size())},
                                  {"pending", static_cast<int64_t>(pending.size())}});
    // Called before the pending purchases are posted, so the game has its controller by the time
    // ProcessPurchase arrives.
    if (s.listener) s.listener->OnInitialized(s.controller, s.provider);
    // Purchases the game has not confirmed come back to it once it is up.
    CallbackQueue::Post([pending] {
        // The receipt is checked again because the game may have confirmed a consumable in the
        // meantime, which clears it.
        for (const auto& p : pending)
            if (p->hasReceipt) Process(p);
    });
}

}  // namespace

// The listener is set at once, while the store name and products are copied for the posted work.
// The builder may therefore be destroyed, and a later change to the module does not affect this
// initialisation.
void StoreSdk::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    CallbackQueue::Install();
    S().listener = listener;
    const std::string store = builder.module().StoreName();
    S().journal.Record("initialize", {{"store", store}, {"products", static_cast<int64_t>(builder.products().size())}});
    CallbackQueue::Post([configured = builder.products(), store] { DoInitialize(configured, store); });
}

ProductPtr StoreController::WithID(const std::string& id) const { return Find(id); }
const std::vector<ProductPtr>& StoreController::all() const { return S().products; }

// Checks run in order: product for sale, no other purchase under way, not already held. Each
// refusal is posted like any other answer, so OnPurchaseFailed is not called from within this
// function, and a refused request leaves inFlight alone.
void StoreController::InitiatePurchase(const ProductPtr& product) {
    CallbackQueue::Install();
    const std::string id = product ? product->definition.id : "";
    S().journal.Record("initiate_purchase", {{"product", id}});
    using C = StoreSpecificPurchaseErrorCode;
    auto fail = [product, id](PurchaseFailureReason r, C c, std::string m) {
        CallbackQueue::Post([product, id, r, c, m] { Fail(product, id, r, c, m); });
    };
    if (!product || !product->availableToPurchase)
        return fail(PurchaseFailureReason::ProductUnavailable, C::BILLING_RESPONSE_RESULT_ITEM_UNAVAILABLE,
                    "the product is not for sale");
    if (S().inFlight)
        return fail(PurchaseFailureReason::ExistingPurchasePending, C::BILLING_RESPONSE_RESULT_ERROR,
                    "another purchase is under way");
    // An unconfirmed purchase gives ExistingPurchasePending and a confirmed one
    // DuplicateTransaction. Confirmed consumables are gone from the list, so they pass and can be
    // bought again.
    for (const auto& p : LoadPurchases())
        if (p.productId == id)
            return p.pending ? fail(PurchaseFailureReason::ExistingPurchasePending,
                                    C::BILLING_RESPONSE_RESULT_ITEM_ALREADY_OWNED, "the last purchase is not confirmed")
                             : fail(PurchaseFailureReason::DuplicateTransaction,
                                    C::BILLING_RESPONSE_RESULT_ITEM_ALREADY_OWNED, "the product is owned");
    // Must be set before an answer runs, as CompletePurchase and FailPurchase ignore an id that is
    // not in flight.
    S().inFlight = id;
    switch (S().answer) {
        case StoreSdk::Answer::Succeed: CallbackQueue::Post([id] { StoreSdk::CompletePurchase(id); }); break;
        case StoreSdk::Answer::Fail: {
            // Reason and code are copied now, so a later SetPurchaseAnswer does not alter this
            // purchase.
            auto r = S().failReason;
            auto c = S().failCode;
            CallbackQueue::Post([id, r, c] { StoreSdk::FailPurchase(id, r, c, "the purchase did not go through"); });
            break;
        }
        // Nothing is posted: the purchase stays in flight, blocking others, until CompletePurchase
        // or FailPurchase is called with its id.
        case StoreSdk::Answer::Wait: break;
    }
}

void StoreController::ConfirmPendingPurchase(const ProductPtr& product) {
    if (!product) throw std::invalid_argument("ConfirmPendingPurchase: product is null");
    Consume(product, true);
}

void StoreController::FetchAdditionalProducts(const std::vector<ProductDefinition>& definitions,
                                              std::function<void()> onSuccess,
                                              std::function<void(InitializationFailureReason, const std::string&)> onFailure) {
    CallbackQueue::Install();
    List ids;
    for (const auto& d : definitions) ids.push_back(d.id);
    S().journal.Record("fetch_additional_products", {{"products", ids}});
    // The failure is taken at the call, so it belongs to this fetch even when several are queued.
    // FailNextInitialize works differently: its failure is read when the posted work runs.
    auto failure = S().failFetch;
    S().failFetch.reset();
    CallbackQueue::Post([definitions, onSuccess, onFailure, failure] {
        if (failure) {
            if (onFailure) onFailure(failure->first, failure->second);
            return;
        }
        // A product already known is kept as it is, so pointers held by the game and their
        // receipts remain good. An id listed twice is added once.
        for (const auto& d : definitions)
            if (!Find(d.id)) S().products.push_back(MakeProduct(d.id, d.type, d.storeSpecificId));
        if (onSuccess) onSuccess();
    });
}

void AppleExtensions::RegisterPurchaseDeferredListener(std::function<void(const ProductPtr&)> listener) {
    S().deferred = std::move(listener);
    S().journal.Record("register_purchase_deferred_listener", {});
}
std::map<std::string, std::string> AppleExtensions::GetIntroductoryPriceDictionary() const { return {}; }

namespace {
// Reports the configured result, captured at the call, and does not hand any purchase to
// ProcessPurchase.
void Restore(const char* which, std::function<void(bool, const std::string&)> callback) {
    CallbackQueue::Install();
    S().journal.Record("restore_transactions", {{"extension", which}});
    const bool ok = S().restoreOk;
    const std::string msg = S().restoreMessage;
    CallbackQueue::Post([callback, ok, msg] {
        if (callback) callback(ok, msg);
    });
}
}  // namespace

void AppleExtensions::RestoreTransactions(std::function<void(bool, const std::string&)> cb) { Restore("apple", std::move(cb)); }
void GooglePlayStoreExtensions::RestoreTransactions(std::function<void(bool, const std::string&)> cb) {
    Restore("google", std::move(cb));
}

StoreSpecificPurchaseErrorCode TransactionHistoryExtensions::GetLastStoreSpecificPurchaseErrorCode() const {
    return S().lastCode;
}
std::optional<PurchaseFailureDescription> TransactionHistoryExtensions::GetLastPurchaseFailureDescription() const {
    return S().lastFailure;
}

namespace {
// Throws unless the extension is on offer. The Apple one is refused on Google Play but given with
// the fake store; any kind can also be switched off through missingExtensions.
void Require(const char* kind, const char* name) {
    const bool offered = std::string(kind) != "apple" || !Google();
    if (!offered || S().missingExtensions.count(kind))
        throw std::runtime_error(std::string(name) + " is not available in store " + S().store);
}
}  // namespace

AppleExtensions& ExtensionProvider::GetAppleExtensions() {
    Require("apple", "IAppleExtensions");
    return S().apple;
}
TransactionHistoryExtensions& ExtensionProvider::GetTransactionHistoryExtensions() {
    Require("history", "ITransactionHistoryExtensions");
    return S().history;
}
GooglePlayStoreExtensions& ExtensionProvider::GetGooglePlayStoreExtensions() {
    Require("google", "IGooglePlayStoreExtensions");
    return S().google;
}

// Stays in force for later purchases until it is set again or reset; a purchase already started
// keeps the answer it had.
void StoreSdk::SetPurchaseAnswer(Answer answer, PurchaseFailureReason reason, StoreSpecificPurchaseErrorCode code) {
    S().answer = answer;
    S().failReason = reason;
    S().failCode = code;
}

void StoreSdk::CompletePurchase(const std::string& productId) {
    // An empty inFlight differs from every id, so a call with no purchase under way, or for
    // another product, does nothing.
    if (S().inFlight != productId) return;
    // Cleared before the listener is told, so the game can start its next purchase from inside
    // ProcessPurchase.
    S().inFlight.reset();
    Succeed(productId);
}

void StoreSdk::FailPurchase(const std::string& productId, PurchaseFailureReason reason,
                            StoreSpecificPurchaseErrorCode code, const std::string& message) {
    if (S().inFlight != productId) return;
    // Cleared first for the same reason: OnPurchaseFailed may start a new attempt.
    S().inFlight.reset();
    Fail(Find(productId), productId, reason, code, message);
}

void StoreSdk::FailNextInitialize(InitializationFailureReason reason, const std::string& message) {
    S().failInit = {reason, message};
}
void StoreSdk::SetMetadata(const std::string& sid, const ProductMetadata& m) { S().metadata[sid] = m; }
void StoreSdk::SetUnavailable(const std::string& sid) { S().unavailable.insert(sid); }
void StoreSdk::FailNextFetch(InitializationFailureReason reason, const std::string& message) {
    S().failFetch = {reason, message};
}
void StoreSdk::SetRestoreAnswer(bool success, const std::string& message) {
    S().restoreOk = success;
    S().restoreMessage = message;
}
void StoreSdk::SetExtensionAvailable(const std::string& kind, bool available) {
    if (available) S().missingExtensions.erase(kind);
    else S().missingExtensions.insert(kind);
}
// Listener and product are taken at the call, not when the callback runs. An unknown id reaches
// the listener as a null product, and without a listener only the journal entry is made.
void StoreSdk::FireDeferred(const std::string& productId) {
    CallbackQueue::Install();
    S().journal.Record("callback", {{"kind", "deferred"}, {"product", productId}});
    auto listener = S().deferred;
    ProductPtr p = Find(productId);
    if (listener) CallbackQueue::Post([listener, p] { listener(p); });
}

std::string StoreSdk::PurchasesPath() { return engine::Application::persistentDataPath() + "/sdk/store/purchases.json"; }
CallJournal& StoreSdk::Journal() { return S().journal; }

// Puts the fields back to their initial values one by one. The random generator carries on, and
// the controller and extension objects have nothing to clear.
void StoreSdk::ResetForTests() {
    StoreState& s = S();
    s.journal.Clear();
    s.listener = nullptr;
    s.store.clear();
    s.initialised = false;
    s.products.clear();
    s.fakePurchases.clear();
    s.answer = Answer::Succeed;
    s.failReason = PurchaseFailureReason::UserCancelled;
    s.failCode = StoreSpecificPurchaseErrorCode::Unknown;
    s.inFlight.reset();
    s.failInit.reset();
    s.failFetch.reset();
    s.metadata.clear();
    s.unavailable.clear();
    s.restoreOk = true;
    s.restoreMessage.clear();
    s.missingExtensions.clear();
    s.deferred = nullptr;
    s.lastCode = StoreSpecificPurchaseErrorCode::BILLING_RESPONSE_RESULT_OK;
    s.lastFailure.reset();
    // The module is a separate singleton, so it is reset by assigning a fresh one, which takes
    // StoreName back to Google Play.
    StandardPurchasingModule::Instance() = StandardPurchasingModule();
}

}  // namespace sdk::store
