#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdk::store {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7
};
enum class InitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };
// What the listener answers for a purchase: Complete consumes it, Pending keeps it.
enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };
// The store's own code for the last failed purchase (Google Play's billing responses).
enum class StoreSpecificPurchaseErrorCode {
    BILLING_RESPONSE_RESULT_OK = 0,
    BILLING_RESPONSE_RESULT_USER_CANCELED = 1,
    BILLING_RESPONSE_RESULT_SERVICE_UNAVAILABLE = 2,
    BILLING_RESPONSE_RESULT_BILLING_UNAVAILABLE = 3,
    BILLING_RESPONSE_RESULT_ITEM_UNAVAILABLE = 4,
    BILLING_RESPONSE_RESULT_DEVELOPER_ERROR = 5,
    BILLING_RESPONSE_RESULT_ERROR = 6,
    BILLING_RESPONSE_RESULT_ITEM_ALREADY_OWNED = 7,
    BILLING_RESPONSE_RESULT_ITEM_NOT_OWNED = 8,
    Unknown = 9
};
std::string ToString(ProductType t);
std::string ToString(PurchaseFailureReason r);
std::string ToString(InitializationFailureReason r);
std::string ToString(StoreSpecificPurchaseErrorCode c);

// Store names as receipts carry them.
inline constexpr const char* GooglePlay = "GooglePlay";
inline constexpr const char* AppleAppStore = "AppleAppStore";
inline constexpr const char* FakeStore = "fake";

// Store-specific product ids: store name -> id in that store.
class IDs {
public:
    void Add(const std::string& storeSpecificId, const std::string& store) { ids_[store] = storeSpecificId; }
    // The id for store, or null.
    const std::string* Find(const std::string& store) const {
        auto it = ids_.find(store);
        return it == ids_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, std::string>& all() const { return ids_; }

private:
    std::map<std::string, std::string> ids_;
};

struct ProductDefinition {
    std::string id;               // the game's product id
    std::string storeSpecificId;  // the id in the store in use
    ProductType type = ProductType::Consumable;
    bool enabled = true;
};

// What the store shows for a product.
struct ProductMetadata {
    std::string localizedPriceString = "$0.99";
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode = "USD";
    double localizedPrice = 0.99;
    std::string subscriptionPeriod = "P1M";  // ISO-8601 period of a subscription
    std::string freeTrialPeriod;             // "" when the subscription has none
    std::string introductoryPrice;           // "" when it has none
    std::string introductoryPricePeriod;
    int introductoryPriceCycles = 0;
};

// A product of the initialised store. The receipt is set while the store holds a
// purchase of it (pending, or owned for non-consumables and subscriptions).
struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = true;
    bool hasReceipt = false;
    std::string receipt;        // JSON text: {"Store", "TransactionID", "Payload"}
    std::string transactionID;
};
using ProductPtr = std::shared_ptr<Product>;

struct PurchaseEventArgs {
    ProductPtr purchasedProduct;
};

// Why the last purchase failed, as the store tells it.
struct PurchaseFailureDescription {
    std::string productId;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string message;
};

}  // namespace sdk::store
