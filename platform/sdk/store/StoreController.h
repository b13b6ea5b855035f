#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/store/StoreTypes.h"

namespace sdk::store {

// The initialised store: its products and purchases. Answers reach the listener on
// the main thread in a later frame. Main thread.
class StoreController {
public:
    // The product with that game id, or null.
    ProductPtr WithID(const std::string& id) const;
    const std::vector<ProductPtr>& all() const;
    // Starts buying product (null: ProductUnavailable).
    void InitiatePurchase(const ProductPtr& product);
    // Ends the store's hold on the product's pending purchase (a consumable is used up).
    // Throws std::invalid_argument for a null product.
    void ConfirmPendingPurchase(const ProductPtr& product);
    // Fetches the definitions again; one of the two answers follows.
    void FetchAdditionalProducts(const std::vector<ProductDefinition>& definitions, std::function<void()> onSuccess,
                                 std::function<void(InitializationFailureReason, const std::string&)> onFailure);
};

class AppleExtensions {
public:
    void RegisterPurchaseDeferredListener(std::function<void(const ProductPtr&)> listener);
    // Store-specific id -> the introductory price entry (JSON text).
    std::map<std::string, std::string> GetIntroductoryPriceDictionary() const;
    void RestoreTransactions(std::function<void(bool, const std::string&)> callback);
};
class GooglePlayStoreExtensions {
public:
    void RestoreTransactions(std::function<void(bool, const std::string&)> callback);
};
class TransactionHistoryExtensions {
public:
    StoreSpecificPurchaseErrorCode GetLastStoreSpecificPurchaseErrorCode() const;
    std::optional<PurchaseFailureDescription> GetLastPurchaseFailureDescription() const;
};

// The store's extensions; each getter throws std::runtime_error when the store in use
// does not offer it (the Apple extension on Google Play).
class ExtensionProvider {
public:
    AppleExtensions& GetAppleExtensions();
    TransactionHistoryExtensions& GetTransactionHistoryExtensions();
    GooglePlayStoreExtensions& GetGooglePlayStoreExtensions();
};

}  // namespace sdk::store
