/*
 * Turns the store's enums into the names of their enumerators. Small enums go through a switch and
 * longer ones through a table indexed by the enumerator's number, and a number outside the enum
 * still gives a valid name instead of failing.
 */
#include "platform/sdk/store/StoreTypes.h"

namespace sdk::store {

std::string ToString(ProductType t) {
    switch (t) {
        case ProductType::Consumable: return "Consumable";
        case ProductType::NonConsumable: return "NonConsumable";
        case ProductType::Subscription: return "Subscription";
    }
    // Reached only by a number cast into the enum that matches no enumerator.
    return "Consumable";
}

std::string ToString(PurchaseFailureReason r) {
    // Entries must stand in the order of the enum's numbers: PaymentDeclined is 5 and picks
    // names[5]. A new reason needs its entry here and a higher bound below.
    static const char* names[] = {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",
                                  "SignatureInvalid",      "UserCancelled",           "PaymentDeclined",
                                  "DuplicateTransaction",  "Unknown"};
    const int i = static_cast<int>(r);
    // The bound is the table's length, and the check keeps a stray number from reading outside it.
    return i >= 0 && i < 8 ? names[i] : "Unknown";
}

std::string ToString(InitializationFailureReason r) {
    switch (r) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "PurchasingUnavailable";
}

std::string ToString(StoreSpecificPurchaseErrorCode c) {
    // The same scheme, with ten entries for codes 0 to 9.
    static const char* names[] = {"BILLING_RESPONSE_RESULT_OK",
                                  "BILLING_RESPONSE_RESULT_USER_CANCELED",
                                  "BILLING_RESPONSE_RESULT_SERVICE_UNAVAILABLE",
                                  "BILLING_RESPONSE_RESULT_BILLING_UNAVAILABLE",
                                  "BILLING_RESPONSE_RESULT_ITEM_UNAVAILABLE",
                                  "BILLING_RESPONSE_RESULT_DEVELOPER_ERROR",
                                  "BILLING_RESPONSE_RESULT_ERROR",
                                  "BILLING_RESPONSE_RESULT_ITEM_ALREADY_OWNED",
                                  "BILLING_RESPONSE_RESULT_ITEM_NOT_OWNED",
                                  "Unknown"};
    const int i = static_cast<int>(c);
    return i >= 0 && i < 10 ? names[i] : "Unknown";
}

}  // namespace sdk::store
