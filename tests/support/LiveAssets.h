#pragma once
// Loads assets from packed bundles in the form the host's loader hands out, the
// assets they name loading through the same resolver, as the end-to-end prefab
// tests do.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/content/AssetObjectFactory.h"
#include "platform/assets/AssetBundle.h"

namespace corvina::testing {

// A resolver over bundles, searched in order. With share, each path is built once
// and the same object handed out again.
inline Corvina::AssetResolver LiveAssetResolver(std::vector<std::shared_ptr<engine::AssetBundle>> bundles,
                                               bool share = false) {
    struct Loader {
        std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
        bool share;
        std::map<std::string, std::shared_ptr<engine::Object>> live;
        std::shared_ptr<engine::Object> Load(const std::string& path, engine::AssetType type) {
            if (auto it = live.find(path); it != live.end()) return it->second;
            for (auto& b : bundles)
                if (auto stored = b->LoadAsset(path, type)) {
                    auto obj = Corvina::MakeLiveAsset(stored, [this](const std::string& p, engine::AssetType t) { return Load(p, t); });
                    if (obj && share) live[path] = obj;
                    return obj;
                }
            return nullptr;
        }
    };
    auto loader = std::make_shared<Loader>(Loader{std::move(bundles), share, {}});
    return [loader](const std::string& path, engine::AssetType type) { return loader->Load(path, type); };
}

}  // namespace corvina::testing
