#pragma once
#include <string>
#include <vector>

#include "platform/sdk/store/StoreTypes.h"

namespace sdk::store {

enum class FakeStoreUIMode { Default = 0, StandardUser = 1, DeveloperUser = 2 };

// The purchasing module: which store the configuration talks to.
class StandardPurchasingModule {
public:
    static StandardPurchasingModule& Instance();
    // Every purchase goes to the fake store instead of the platform's store.
    void set_useFakeStoreAlways(bool on);
    bool useFakeStoreAlways() const { return useFakeStoreAlways_; }
    void set_useFakeStoreUIMode(FakeStoreUIMode mode);
    FakeStoreUIMode useFakeStoreUIMode() const { return uiMode_; }
    // "fake" or "GooglePlay".
    std::string StoreName() const { return useFakeStoreAlways_ ? FakeStore : GooglePlay; }

private:
    bool useFakeStoreAlways_ = false;
    FakeStoreUIMode uiMode_ = FakeStoreUIMode::Default;
};

// The products a store is initialised with.
struct ConfiguredProduct {
    std::string id;
    ProductType type;
    IDs ids;
};
class ConfigurationBuilder {
public:
    static ConfigurationBuilder Instance(StandardPurchasingModule& module);
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type, const IDs& storeIDs);
    const std::vector<ConfiguredProduct>& products() const { return products_; }
    StandardPurchasingModule& module() const { return *module_; }

private:
    explicit ConfigurationBuilder(StandardPurchasingModule& m) : module_(&m) {}
    StandardPurchasingModule* module_;
    std::vector<ConfiguredProduct> products_;
};

}  // namespace sdk::store
