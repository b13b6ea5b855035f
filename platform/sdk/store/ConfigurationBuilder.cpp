/*
 * Gathers the products and the store choice that StoreSdk::Initialize reads later, and writes each
 * setter and AddProduct call to the store journal.
 */
#include "platform/sdk/store/ConfigurationBuilder.h"

#include "platform/sdk/store/StoreSdk.h"

namespace sdk::store {

StandardPurchasingModule& StandardPurchasingModule::Instance() {
    static StandardPurchasingModule m;
    return m;
}

void StandardPurchasingModule::set_useFakeStoreAlways(bool on) {
    useFakeStoreAlways_ = on;
    StoreSdk::Journal().Record("set_use_fake_store_always", {{"on", on}});
}

void StandardPurchasingModule::set_useFakeStoreUIMode(FakeStoreUIMode mode) {
    uiMode_ = mode;
    StoreSdk::Journal().Record("set_fake_store_ui_mode", {{"mode", static_cast<int>(mode)}});
}

// The builder keeps a pointer to the module, so a store chosen after this call still counts until
// Initialize reads it.
ConfigurationBuilder ConfigurationBuilder::Instance(StandardPurchasingModule& module) {
    return ConfigurationBuilder(module);
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type, const IDs& storeIDs) {
    Dict ids;
    // This copy is for the journal entry; products_ keeps the IDs object itself.
    for (const auto& [store, sid] : storeIDs.all()) ids.Set(store, sid);
    StoreSdk::Journal().Record("add_product", {{"id", id}, {"type", ToString(type)}, {"ids", ids}});
    products_.push_back({id, type, storeIDs});
    return *this;
}

}  // namespace sdk::store
