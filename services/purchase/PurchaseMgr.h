#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/lua/Stack.h"
#include "platform/sdk/store/StoreSdk.h"
#include "platform/sdk/store/SubscriptionManager.h"

namespace Corvina {

// Connects the game to the store: configures it from Lua's product catalogue, starts
// it, forwards Lua's requests (buy, confirm, restore, fetch, subscription facts) and
// hands every store result to the bound Lua purchase table by name. Every purchase
// stays pending in the store until Lua confirms it with FinishPurchase; the manager
// grants nothing. Its lines go straight to the engine log; receipts, tokens and
// transaction ids never do. It is the store's listener. Main thread.
class PurchaseMgr final : public sdk::store::IStoreListener {
public:
    using ProductPtr = sdk::store::ProductPtr;

    // The instance, created on first use and never destroyed.
    static PurchaseMgr& Me();
    PurchaseMgr(const PurchaseMgr&) = delete;
    PurchaseMgr& operator=(const PurchaseMgr&) = delete;

    // Binds the table, configures the store from the catalogue (a JSON array of
    // {"pid", "ptype", "varient": [{"id", "store"}]}) and starts it. The fake store is
    // used only in debug mode. Throws std::runtime_error for a bad catalogue, before
    // the store is started.
    void Init(const std::string& purchaseJson, bool useFakeStore, lua::Table luaPurchaseMgr);
    bool IsInited() const { return _inited; }
    // Always false.
    bool IsPurchasing() const { return m_PurchaseInProgress; }
    // The store's product, or null (with a warning before initialisation).
    ProductPtr GetProductById(const std::string& productId);
    // Buys the product; nothing before initialisation or for an unknown id.
    void StartPurchase(const std::string& productId);
    // Confirms the product's pending purchase. False (and a warning) before
    // initialisation, for an unknown id or when the store refuses.
    bool FinishPurchase(const std::string& productId);
    void RestorePurchase();
    void FetchAdditionalProduct(const std::string& productId);
    // Null unless the product is a subscription whose receipt can be read.
    std::shared_ptr<sdk::store::SubscriptionInfo> GetSubscriptionInfo(const std::string& productId);
    // Products the store reported with a receipt at initialisation.
    const std::vector<ProductPtr>& GetUnconsumedProducts() const { return _unconsumedProductList; }
    // Debug mode only: the module's always-use-the-fake-store switch.
    void SetUseFakeUseState(bool state);
    // Forgets the Lua purchase table.
    void ResetLua() { _luaPurchaseMgr.reset(); }

    // Store listener.
    void OnInitialized(sdk::store::StoreController& controller, sdk::store::ExtensionProvider& extensions) override;
    void OnInitializeFailed(sdk::store::InitializationFailureReason reason) override;
    void OnInitializeFailed(sdk::store::InitializationFailureReason reason, const std::string& message) override;
    // Hands the purchase to Lua and keeps it pending, also when Lua raises an error.
    sdk::store::PurchaseProcessingResult ProcessPurchase(const sdk::store::PurchaseEventArgs& e) override;
    void OnPurchaseFailed(const ProductPtr& product, sdk::store::PurchaseFailureReason reason) override;
    void OnDeferred(const ProductPtr& product);
    void OnTransactionsRestored(bool success, const std::string& message);

    // Back to a fresh process state (tests).
    void ResetForTests();

private:
    PurchaseMgr() = default;
    void InitializeFailed(sdk::store::InitializationFailureReason reason, const std::string* message);
    static bool checkIfProductIsAvailableForSubscriptionManager(const std::string& receipt);
    void LogProductDefinitions();

    sdk::store::StoreController* m_Controller = nullptr;
    sdk::store::GooglePlayStoreExtensions* m_googlePlayExtensions = nullptr;
    sdk::store::AppleExtensions* m_AppleExtensions = nullptr;
    sdk::store::TransactionHistoryExtensions* m_TransactionHistoryExtensions = nullptr;
    bool m_PurchaseInProgress = false;  // nothing sets it
    bool _inited = false;               // the store reported success
    lua::Table _luaPurchaseMgr;         // the Lua purchase table
    std::vector<ProductPtr> _unconsumedProductList;
};

}  // namespace Corvina
