#pragma once
#include <string>
#include <vector>

#include "platform/sdk/common/CallJournal.h"
#include "platform/sdk/store/ConfigurationBuilder.h"
#include "platform/sdk/store/StoreController.h"
#include "platform/sdk/store/StoreListener.h"

namespace sdk::store {

// Stand-in for the store purchasing package with Google Play behind it (or the fake
// store when the module says so). Calls are recorded in journal "store" (receipts,
// purchase tokens and transaction ids never enter it). Every answer reaches the
// listener on the main thread in the frame after. Google Play's purchases are kept in
// "sdk/store/purchases.json" under the persistent data folder: a purchase stays
// pending until it is confirmed, across a restart of the process, and is handed to
// ProcessPurchase again after the next initialisation. By default every configured
// product is for sale with made-up metadata and every purchase succeeds. Main thread.
class StoreSdk {
public:
    // Initialises the store with the builder's products; OnInitialized or OnInitializeFailed follows.
    static void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder);

    // Test hooks.
    enum class Answer { Succeed, Fail, Wait };
    // How the next purchases end (Fail with the reason and store code given).
    static void SetPurchaseAnswer(Answer answer, PurchaseFailureReason reason = PurchaseFailureReason::UserCancelled,
                                  StoreSpecificPurchaseErrorCode code = StoreSpecificPurchaseErrorCode::Unknown);
    // Ends the purchase that waits (Answer::Wait) for the product as a success.
    static void CompletePurchase(const std::string& productId);
    // Ends it as a failure with the store's code and message.
    static void FailPurchase(const std::string& productId, PurchaseFailureReason reason,
                             StoreSpecificPurchaseErrorCode code, const std::string& message);
    // The next Initialize fails (message "" for the form without one).
    static void FailNextInitialize(InitializationFailureReason reason, const std::string& message = "");
    // Metadata the store shows for a store-specific id; unavailable products are not for sale.
    static void SetMetadata(const std::string& storeSpecificId, const ProductMetadata& metadata);
    static void SetUnavailable(const std::string& storeSpecificId);
    static void FailNextFetch(InitializationFailureReason reason, const std::string& message);
    static void SetRestoreAnswer(bool success, const std::string& message);
    // Makes an extension unobtainable ("apple", "history", "google") or obtainable again.
    static void SetExtensionAvailable(const std::string& kind, bool available);
    // Tells the deferred-purchase listener about the product.
    static void FireDeferred(const std::string& productId);
    // The store's purchases file.
    static std::string PurchasesPath();
    static CallJournal& Journal();
    // Forgets everything held in memory (a new process); the purchases file stays.
    static void ResetForTests();
};

}  // namespace sdk::store
