/*
 * Makes the store's enums, value types and classes visible to Lua under Engine.Purchasing. The
 * enums come first, then the two value types, then Product, whose definition and metadata fields
 * use those value types, and last the subscription info. Fields are registered read-only, so
 * scripts can look at store data but not assign to it. Dates and durations pass through small
 * adapters, because their C++ forms are turned into text or an engine TimeSpan on the way out.
 */
#include "platform/sdk/store/RegisterLua.h"

#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/sdk/store/SubscriptionManager.h"

namespace lua {
// These specialisations must stand before any code that uses Convert for the two types, or the
// compiler would already have instantiated the general template.
template <> struct Convert<sdk::store::ProductDefinition> : ValueConvert<sdk::store::ProductDefinition> {};
template <> struct Convert<sdk::store::ProductMetadata> : ValueConvert<sdk::store::ProductMetadata> {};
}  // namespace lua

namespace sdk::store {

namespace {
// Turns whole seconds into the engine's type: 90 s becomes FromSeconds(90.0).
engine::TimeSpan Span(std::chrono::seconds s) { return engine::TimeSpan::FromSeconds(static_cast<double>(s.count())); }
}  // namespace

void RegisterStoreLua(lua::Registry& r) {
    // The enum numbers here and below are written out by hand, so a change to the C++ enums does
    // not reach Lua unless these lists change too.
    r.Enum("Engine.Purchasing.ProductType", {{"Consumable", 0}, {"NonConsumable", 1}, {"Subscription", 2}});
    r.Enum("Engine.Purchasing.PurchaseFailureReason",
           {{"PurchasingUnavailable", 0}, {"ExistingPurchasePending", 1}, {"ProductUnavailable", 2},
            {"SignatureInvalid", 3}, {"UserCancelled", 4}, {"PaymentDeclined", 5}, {"DuplicateTransaction", 6},
            {"Unknown", 7}});
    r.Enum("Engine.Purchasing.InitializationFailureReason",
           {{"PurchasingUnavailable", 0}, {"NoProductsAvailable", 1}, {"AppNotKnown", 2}});
    r.Enum("Engine.Purchasing.Result", {{"True", 0}, {"False", 1}, {"Unsupported", 2}});

    using D = ProductDefinition;
    r.Value<D>("Engine.Purchasing.ProductDefinition")
        .ReadOnlyField("id", &D::id)
        .ReadOnlyField("storeSpecificId", &D::storeSpecificId)
        .ReadOnlyField("type", &D::type)
        .ReadOnlyField("enabled", &D::enabled);
    using M = ProductMetadata;
    r.Value<M>("Engine.Purchasing.ProductMetadata")
        .ReadOnlyField("localizedPriceString", &M::localizedPriceString)
        .ReadOnlyField("localizedTitle", &M::localizedTitle)
        .ReadOnlyField("localizedDescription", &M::localizedDescription)
        .ReadOnlyField("isoCurrencyCode", &M::isoCurrencyCode)
        .ReadOnlyField("localizedPrice", &M::localizedPrice);
    r.Class<Product>("Engine.Purchasing.Product")
        .ReadOnlyField("definition", &Product::definition)
        .ReadOnlyField("metadata", &Product::metadata)
        .ReadOnlyField("availableToPurchase", &Product::availableToPurchase)
        .ReadOnlyField("hasReceipt", &Product::hasReceipt)
        .ReadOnlyField("receipt", &Product::receipt)
        .ReadOnlyField("transactionID", &Product::transactionID);
    using S = SubscriptionInfo;
    // The getters that return dates or durations need a lambda to convert the result; the others
    // bind straight to the member function.
    r.Class<S>("Engine.Purchasing.SubscriptionInfo")
        .Method("getProductId", &S::getProductId)
        .Method("getPurchaseDate", [](S& s) { return S::FormatDate(s.getPurchaseDate()); })
        .Method("getExpireDate", [](S& s) { return S::FormatDate(s.getExpireDate()); })
        .Method("isSubscribed", &S::isSubscribed)
        .Method("isExpired", &S::isExpired)
        .Method("isCancelled", &S::isCancelled)
        .Method("isFreeTrial", &S::isFreeTrial)
        .Method("isAutoRenewing", &S::isAutoRenewing)
        .Method("getRemainingTime", [](S& s) { return Span(s.getRemainingTime()); })
        .Method("isIntroductoryPricePeriod", &S::isIntroductoryPricePeriod)
        .Method("getIntroductoryPrice", &S::getIntroductoryPrice)
        .Method("getIntroductoryPricePeriod", [](S& s) { return Span(s.getIntroductoryPricePeriod()); })
        .Method("getIntroductoryPricePeriodCycles", &S::getIntroductoryPricePeriodCycles);
}

}  // namespace sdk::store
