/*
 * Connects the store SDK to a Lua purchase manager. Init reads the product catalogue from JSON and
 * hands this object to the SDK as its listener; the SDK answers through OnInitialized or
 * OnInitializeFailed, and later through the purchase callbacks. The results go on to methods of
 * the Lua table, and a method the table does not have is skipped. A purchase stays pending until
 * Lua calls FinishPurchase, which works once OnInitialized has run. The controller and extension
 * pointers belong to the SDK and may be null.
 */
#include "services/purchase/PurchaseMgr.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "host/util/AppSetting.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/sdk/common/Redact.h"
#include "platform/sdk/common/Value.h"

namespace Corvina {

using namespace sdk::store;
using engine::Debug;

namespace {
// Logged both at start-up and by GetSubscriptionInfo when a receipt fails the check.
constexpr const char* kNotForSubscriptionManager =
    "This product is not available for SubscriptionManager class, only products that are purchase by 1.19+ SDK can "
    "use this class.";

// A missing key throws, but a key whose value is null passes, and the caller decides what null
// means. The reference points into the dictionary, so it must not outlive the parsed catalogue.
const sdk::Value& Required(const sdk::Dict& o, const char* key) {
    const sdk::Value* v = o.Find(key);
    if (!v) throw std::runtime_error(std::string("purchase catalogue: a product lacks \"") + key + "\"");
    return *v;
}
// A JSON value as text: strings as they are, null as "", anything else as JSON.
std::string AsText(const sdk::Value& v) {
    // A numeric id is thus accepted: 42 becomes the text "42".
    if (v.IsNull()) return "";
    if (auto* s = v.AsString()) return *s;
    return sdk::ToJson(v);
}
// Turns "ptype" into a product type; null counts as Consumable, while a missing key has already
// failed in Required.
ProductType AsType(const sdk::Value& v) {
    if (v.IsNull()) return ProductType::Consumable;
    double d = 0;
    // JSON numbers may arrive as integers or as doubles, so 1 and 1.0 both give type 1.
    if (auto* i = v.AsInt()) d = static_cast<double>(*i);
    else if (auto* f = std::get_if<double>(&v.v)) d = *f;
    else throw std::runtime_error("purchase catalogue: \"ptype\" is not a number");
    // The test is written as a negation so that NaN, for which the comparisons are false, is
    // refused like 1.5 or 3. It must come before the cast, because casting a double outside the
    // int range is undefined.
    if (!(d == std::trunc(d) && d >= 0 && d <= 2)) throw std::runtime_error("purchase catalogue: unknown \"ptype\"");
    return static_cast<ProductType>(static_cast<int>(d));
}
std::string Price(double p) {
    char buf[32];
    // snprintf cuts the text at the buffer's size, so a huge price is shortened in the log and
    // cannot run past the end.
    std::snprintf(buf, sizeof buf, "%.2f", p);
    return buf;
}
// "d.hh:mm:ss", as a time span prints.
std::string Span(std::chrono::seconds s) {
    long long t = s.count();
    char buf[48];
    // Each unit is divided out and then reduced by the next larger one. For 93784 s: 93784 / 86400
    // = 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds, printed as "1.02:03:04".
    std::snprintf(buf, sizeof buf, "%lld.%02lld:%02lld:%02lld", t / 86400, t / 3600 % 24, t / 60 % 60, t % 60);
    return buf;
}
// The info must not be null. The caller runs this inside its try block, so a getter that throws
// ends the log for that product and nothing more.
void LogInfo(const std::shared_ptr<SubscriptionInfo>& info) {
    Debug::Log("product id is: " + info->getProductId());
    Debug::Log("purchase date is: " + SubscriptionInfo::FormatDate(info->getPurchaseDate()));
    Debug::Log("subscription next billing date is: " + SubscriptionInfo::FormatDate(info->getExpireDate()));
    Debug::Log("is subscribed? " + ToString(info->isSubscribed()));
    Debug::Log("is expired? " + ToString(info->isExpired()));
    Debug::Log("is cancelled? " + ToString(info->isCancelled()));
    Debug::Log("product is in free trial peroid? " + ToString(info->isFreeTrial()));
    Debug::Log("product is auto renewing? " + ToString(info->isAutoRenewing()));
    Debug::Log("subscription remaining valid time until next billing date is: " + Span(info->getRemainingTime()));
    Debug::Log("is this product in introductory price period? " + ToString(info->isIntroductoryPricePeriod()));
    Debug::Log("the product introductory localized price is: " + info->getIntroductoryPrice());
    Debug::Log("the product introductory price period is: " + Span(info->getIntroductoryPricePeriod()));
    Debug::Log("the number of product introductory price period cycles is: " +
               std::to_string(info->getIntroductoryPricePeriodCycles()));
}
}  // namespace

PurchaseMgr& PurchaseMgr::Me() {
    // Created on first use and never deleted, so the pointer given to the SDK and those captured
    // in callbacks stay valid until the process ends.
    static PurchaseMgr* me = new PurchaseMgr();
    return *me;
}

void PurchaseMgr::ResetForTests() {
    // The pointers are just dropped, not deleted, since the SDK owns what they point to.
    m_Controller = nullptr;
    m_googlePlayExtensions = nullptr;
    m_AppleExtensions = nullptr;
    m_TransactionHistoryExtensions = nullptr;
    _inited = false;
    _luaPurchaseMgr.reset();
    _unconsumedProductList.clear();
}

void PurchaseMgr::Init(const std::string& purchaseJson, bool useFakeStore, lua::Table luaPurchaseMgr) {
    // Stored before the SDK is started below, so that a callback finds the table in place.
    _luaPurchaseMgr = std::move(luaPurchaseMgr);
    auto& module = StandardPurchasingModule::Instance();
    module.set_useFakeStoreUIMode(FakeStoreUIMode::StandardUser);
    // A script cannot make a release build buy from the fake store.
    if (useFakeStore && !AppSetting::IsDebugMode()) Debug::LogWarning("the fake store is used in debug mode only");
    // Set on each Init, so a value left by an earlier Init or by SetUseFakeUseState is
    // overwritten. Both conditions must hold: a request outside debug mode gives false.
    module.set_useFakeStoreAlways(useFakeStore && AppSetting::IsDebugMode());
    ConfigurationBuilder builder = ConfigurationBuilder::Instance(module);
    LogUtil::Warn(">> purchasejson: " + purchaseJson);

    sdk::Value catalogue;
    try {
        catalogue = sdk::ParseJson(purchaseJson);
    } catch (const std::exception& e) {
        // The parser's message is kept, with a prefix that tells the caller which input was bad.
        throw std::runtime_error(std::string("purchase catalogue is not JSON: ") + e.what());
    }
    const sdk::List* products = catalogue.AsList();
    if (!products) throw std::runtime_error("purchase catalogue is not a JSON array");
    // Any bad entry throws out of Init before the SDK is started, so a catalogue is taken whole or
    // not at all.
    for (const auto& item : *products) {
        const sdk::Dict* o = item.AsDict();
        if (!o) throw std::runtime_error("purchase catalogue: an entry is not an object");
        const std::string pid = AsText(Required(*o, "pid"));
        const ProductType type = AsType(Required(*o, "ptype"));
        const sdk::List* variants = Required(*o, "varient").AsList();
        if (!variants) throw std::runtime_error("purchase catalogue: \"varient\" is not an array");
        // Collects the product's store-specific ids, each under its store's name. An empty array
        // is accepted and leaves this empty, but the key itself must be there.
        IDs ids;
        for (const auto& v : *variants) {
            const sdk::Dict* var = v.AsDict();
            if (!var) throw std::runtime_error("purchase catalogue: a \"varient\" entry is not an object");
            ids.Add(AsText(Required(*var, "id")), AsText(Required(*var, "store")));
        }
        builder.AddProduct(pid, type, ids);
    }
    // The SDK keeps calling this object from here on, so the object must outlive it.
    StoreSdk::Initialize(this, builder);
}

void PurchaseMgr::OnInitialized(StoreController& controller, ExtensionProvider& extensions) {
    // Set first, because LogProductDefinitions and calls made from Lua's callback read it.
    m_Controller = &controller;
    // Fetches one extension and turns an exception into null, so a store that lacks one does not
    // stop the others. The explicit return type is needed: the pointer and the nullptr would
    // otherwise be deduced as two different types.
    auto obtain = [](auto get) -> decltype(get()) {
        try {
            return get();
        } catch (const std::exception& e) {
            // The same failure is logged as an error on iOS and as a warning elsewhere.
            if (engine::Application::platform() == "ios") Debug::LogError(e.what());
            else Debug::LogWarning(e.what());
            return nullptr;
        }
    };
    m_AppleExtensions = obtain([&] { return &extensions.GetAppleExtensions(); });
    m_TransactionHistoryExtensions = obtain([&] { return &extensions.GetTransactionHistoryExtensions(); });
    m_googlePlayExtensions = obtain([&] { return &extensions.GetGooglePlayStoreExtensions(); });

    // Stays empty without the Apple extensions; the lookup below then finds nothing and passes an
    // empty text.
    std::map<std::string, std::string> introductory;
    if (m_AppleExtensions) {
        m_AppleExtensions->RegisterPurchaseDeferredListener([this](const ProductPtr& p) { OnDeferred(p); });
        introductory = m_AppleExtensions->GetIntroductoryPriceDictionary();
    }

    Debug::Log("========== Available items: ===========");
    // Cleared first so that a second initialisation does not list a product twice.
    _unconsumedProductList.clear();
    for (const auto& item : controller.all()) {
        // Unavailable products are left out of the log and also out of the unconsumed list, even
        // with a receipt.
        if (!item->availableToPurchase) continue;
        const auto& m = item->metadata;
        // The transaction id goes through Redact before it reaches the log.
        Debug::Log(m.localizedTitle + " - " + m.localizedDescription + " - " + m.isoCurrencyCode + " - " +
                   Price(m.localizedPrice) + " - " + m.localizedPriceString + " - " + sdk::Redact(item->transactionID));
        // Runs before the type filter below, so the list takes products of any type that hold a
        // receipt, subscriptions included.
        if (item->hasReceipt) {
            _unconsumedProductList.push_back(item);
            Debug::Log("add unconsumed : " + item->definition.id + "   " + item->definition.storeSpecificId);
        }
        if (item->definition.type != ProductType::Subscription) continue;
        if (!item->hasReceipt) {
            Debug::Log("the product should have a valid receipt");
            continue;
        }
        if (!checkIfProductIsAvailableForSubscriptionManager(item->receipt)) {
            Debug::Log(kNotForSubscriptionManager);
            continue;
        }
        // One unreadable receipt must not keep the store from coming up.
        try {
            // The introductory prices are keyed by the store-specific id, not by the catalogue id.
            auto intro = introductory.find(item->definition.storeSpecificId);
            SubscriptionManager manager(item, intro == introductory.end() ? "" : intro->second);
            LogInfo(manager.getSubscriptionInfo());
        } catch (const std::exception& e) {
            Debug::LogWarning("subscription info of " + item->definition.id + " could not be read: " + e.what());
        }
    }
    Debug::Log("========== Available items end ===========");
    LogProductDefinitions();
    // Set before Lua is told, so that the callback can already call FinishPurchase or
    // FetchAdditionalProduct.
    _inited = true;
    _luaPurchaseMgr.CallMethodIfExists("OnCsInitialized");
}

void PurchaseMgr::LogProductDefinitions() {
    Debug::Log("========== LogProductDefinitions Start ===========");
    // Without a controller just the two frame lines are logged.
    if (m_Controller)
        for (const auto& p : m_Controller->all()) {
            const auto& d = p->definition;
            Debug::Log("id: " + d.id + "\nstore-specific id: " + d.storeSpecificId + "\ntype: " + ToString(d.type) +
                       "\nenabled: " + (d.enabled ? "enabled" : "disabled") + "\n");
        }
    Debug::Log("========== LogProductDefinitions End ===========");
}

// Decides from the receipt's JSON whether SubscriptionManager can be used. Anything unreadable or
// incomplete answers false and does not throw, so callers need no try block around this call.
bool PurchaseMgr::checkIfProductIsAvailableForSubscriptionManager(const std::string& receipt) {
    sdk::Dict r;
    try {
        r = sdk::ParseJsonObject(receipt);
    } catch (const std::exception&) {
        Debug::Log("The product receipt does not contain enough information");
        return false;
    }
    const sdk::Value* store = r.Find("Store");
    const sdk::Value* payload = r.Find("Payload");
    if (!store || !payload) {
        Debug::Log("The product receipt does not contain enough information");
        return false;
    }
    // A payload that is present but null is refused without a log line, unlike a missing one.
    if (payload->IsNull()) return false;
    // A store that is not a string becomes "", which matches none of the names compared in the
    // last line.
    const std::string name = store->AsString() ? *store->AsString() : "";
    if (name == GooglePlay) {
        bool hasJson = false;
        try {
            // For this store the payload is itself JSON inside a string, so it is parsed a second
            // time and must contain "json". If that parse throws, the empty handler leaves hasJson
            // false and the common log line below reports it.
            hasJson = payload->AsString() && sdk::ParseJsonObject(*payload->AsString()).Contains("json");
        } catch (const std::exception&) {
        }
        if (!hasJson) Debug::Log("The product receipt does not contain enough information, the 'json' field is missing");
        return hasJson;
    }
    // For these stores the name is enough and the payload is not examined. Any other name answers
    // false.
    return name == AppleAppStore || name == "AmazonApps" || name == "MacAppStore";
}

PurchaseProcessingResult PurchaseMgr::ProcessPurchase(const PurchaseEventArgs& e) {
    // The product may be null; Lua then gets an empty id and an empty receipt.
    const ProductPtr& p = e.purchasedProduct;
    const std::string id = p ? p->definition.id : "";
    Debug::Log("Purchase OK: " + id);
    try {
        _luaPurchaseMgr.CallMethodIfExists("OnCsPurchasePending", id, p ? p->receipt : std::string(), p);
    } catch (const std::exception& ex) {
        // The purchase stays pending: it comes back at the next start.
        Debug::LogError("OnCsPurchasePending failed for " + id + ": " + ex.what());
    }
    // Returned whatever Lua did or threw, so confirming is left to FinishPurchase.
    return PurchaseProcessingResult::Pending;
}

bool PurchaseMgr::FinishPurchase(const std::string& productId) {
    if (!_inited || !m_Controller) {
        Debug::LogWarning("FinishPurchase before the store is initialised: " + productId);
        return false;
    }
    try {
        // An exception from the controller ends as a warning and false, so Lua gets a plain result
        // and no error.
        m_Controller->ConfirmPendingPurchase(m_Controller->WithID(productId));
        return true;
    } catch (const std::exception& e) {
        Debug::LogWarning(e.what());
        return false;
    }
}

void PurchaseMgr::OnPurchaseFailed(const ProductPtr& product, PurchaseFailureReason reason) {
    const std::string id = product ? product->definition.id : "";
    Debug::Log("Purchase failed: " + id);
    Debug::Log(ToString(reason));
    // This extension is optional, so the store's own error details appear in the log when it could
    // be obtained. They are not passed to Lua.
    if (m_TransactionHistoryExtensions) {
        Debug::Log("Store specific error code: " +
                   ToString(m_TransactionHistoryExtensions->GetLastStoreSpecificPurchaseErrorCode()));
        if (auto d = m_TransactionHistoryExtensions->GetLastPurchaseFailureDescription())
            Debug::Log("Purchase failure description message: " + d->message);
    }
    // Lua gets the reason as text, not as a number.
    _luaPurchaseMgr.CallMethodIfExists("OnCsPurchaseFailed", id, ToString(reason));
}

// Both overloads meet in InitializeFailed, where a null pointer stands for "no message".
void PurchaseMgr::OnInitializeFailed(InitializationFailureReason reason) { InitializeFailed(reason, nullptr); }
void PurchaseMgr::OnInitializeFailed(InitializationFailureReason reason, const std::string& message) {
    InitializeFailed(reason, &message);
}

void PurchaseMgr::InitializeFailed(InitializationFailureReason reason, const std::string* message) {
    // The leading space separates the message from the fixed text; without a message nothing is
    // added.
    const std::string tail = message ? " " + *message : "";
    Debug::LogWarning("Billing failed to initialize!");
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: Debug::LogWarning("Billing disabled!" + tail); break;
        case InitializationFailureReason::NoProductsAvailable:
            Debug::LogWarning("No products available for purchase!" + tail);
            break;
        case InitializationFailureReason::AppNotKnown:
            Debug::LogError("Is your App correctly uploaded on the relevant publisher console?" + tail);
            break;
    }
    // Lua learns that it failed but not why; the reason is in the log alone.
    _luaPurchaseMgr.CallMethodIfExists("OnCsInitializeFailed");
}

// The Google Play extensions are tried first and the Apple ones after them. With neither, nothing
// is started and Lua gets no callback.
void PurchaseMgr::RestorePurchase() {
    auto done = [this](bool ok, const std::string& message) { OnTransactionsRestored(ok, message); };
    if (m_googlePlayExtensions) m_googlePlayExtensions->RestoreTransactions(done);
    else if (m_AppleExtensions) m_AppleExtensions->RestoreTransactions(done);
}

void PurchaseMgr::OnTransactionsRestored(bool success, const std::string& message) {
    Debug::Log(std::string("Transactions restored.") + (success ? "True" : "False"));
    // Lua names are case-sensitive, and this one has "CS" where the other callbacks have "Cs".
    _luaPurchaseMgr.CallMethodIfExists("OnCSTransactionsRestored", success, message);
}

void PurchaseMgr::OnDeferred(const ProductPtr& product) {
    // A deferred purchase is logged and Lua is not told.
    Debug::Log("Purchase deferred: " + (product ? product->definition.id : std::string()));
}

// Needs the controller but not the finished initialisation, so it already works while
// OnInitialized is running.
ProductPtr PurchaseMgr::GetProductById(const std::string& productId) {
    if (!m_Controller) {
        LogUtil::Warn("m_Controller is null");
        return nullptr;
    }
    return m_Controller->WithID(productId);
}

void PurchaseMgr::StartPurchase(const std::string& productId) {
    // A product that is not null implies a controller, so the pointer needs no second test. For an
    // unknown id or a missing controller no purchase starts and Lua gets no callback.
    if (ProductPtr p = GetProductById(productId)) m_Controller->InitiatePurchase(p);
}

// Fetches a product again by its present definition, so the id must already be known to the
// controller. If it is not, or the store is not ready, the call returns without either callback.
void PurchaseMgr::FetchAdditionalProduct(const std::string& productId) {
    if (!_inited || !m_Controller) return;
    ProductPtr p = m_Controller->WithID(productId);
    if (!p) return;
    // The callbacks may come later and reach the Lua table through this object. Both are called
    // without arguments, so Lua sees neither the product nor the failure reason.
    m_Controller->FetchAdditionalProducts(
        {p->definition}, [this] { _luaPurchaseMgr.CallMethodIfExists("OnCsFetchAdditionalProductSucceeded"); },
        [this](InitializationFailureReason, const std::string&) {
            _luaPurchaseMgr.CallMethodIfExists("OnCsFetchAdditionalProductFailed");
        });
}

// Null stands for each way of having no answer: no controller, an unknown id, another product
// type, an unsuitable receipt, or a receipt that cannot be read.
std::shared_ptr<SubscriptionInfo> PurchaseMgr::GetSubscriptionInfo(const std::string& productId) {
    if (!m_Controller) return nullptr;
    ProductPtr p = m_Controller->WithID(productId);
    if (!p || p->definition.type != ProductType::Subscription) return nullptr;
    if (!checkIfProductIsAvailableForSubscriptionManager(p->receipt)) {
        Debug::Log(kNotForSubscriptionManager);
        return nullptr;
    }
    // Stays empty when there are no Apple extensions or no entry for this product.
    std::string intro;
    if (m_AppleExtensions) {
        auto dict = m_AppleExtensions->GetIntroductoryPriceDictionary();
        if (auto it = dict.find(p->definition.storeSpecificId); it != dict.end()) intro = it->second;
    }
    try {
        return SubscriptionManager(p, intro).getSubscriptionInfo();
    } catch (const std::exception& e) {
        Debug::LogWarning("subscription info of " + productId + " could not be read: " + e.what());
        return nullptr;
    }
}

void PurchaseMgr::SetUseFakeUseState(bool state) {
    // Outside debug mode the call is ignored, for false as well as for true. The next Init sets
    // the flag anew.
    if (AppSetting::IsDebugMode()) StandardPurchasingModule::Instance().set_useFakeStoreAlways(state);
}

}  // namespace Corvina
