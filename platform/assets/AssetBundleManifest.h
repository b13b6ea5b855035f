#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/Asset.h"

namespace engine {

// The "AssetBundleManifest" asset of a manifest bundle: every bundle of a build
// and, for each, all the bundles it needs directly or indirectly, in load order
// (a bundle's dependencies come before it).
class AssetBundleManifest final : public Asset {
public:
    // {"bundles": [{"name": "...", "dependencies": ["...", ...]}, ...]}
    // Null with a reason in error when json is not such an object.
    static std::shared_ptr<AssetBundleManifest> Parse(std::string path, std::string_view json, std::string* error);

    // Every bundle name, in the order listed.
    const std::vector<std::string>& GetAllAssetBundles() const { return names_; }
    // The dependencies of bundle (empty for an unknown name).
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;
    bool Contains(const std::string& bundle) const { return deps_.count(bundle) != 0; }

private:
    explicit AssetBundleManifest(std::string path) : Asset(AssetType::Manifest, std::move(path)) {}
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::vector<std::string>> deps_;
};

}  // namespace engine
