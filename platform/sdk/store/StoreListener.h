/*
 * Defines the callbacks through which the store reports initialisation and purchases to the game.
 */
#pragma once
#include <string>

#include "platform/sdk/store/StoreTypes.h"

namespace sdk::store {

// Forward declarations are enough here, as both types are used by reference only.
class StoreController;
class ExtensionProvider;

// What the store tells the game, on the main thread.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
    // A failure reaches one of the two overloads: this one when its message is empty.
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
    virtual void OnPurchaseFailed(const ProductPtr& product, PurchaseFailureReason reason) = 0;
};

}  // namespace sdk::store
