#pragma once
#include <memory>
#include <optional>
#include <string>

namespace Corvina {

// Loads assets by project path from the content cache's bundles. Created by the Lua
// game's AssetsManager.Init; every call replaces the instance.
class AssetsManager {
public:
    static inline std::shared_ptr<AssetsManager> Me;  // absent until Lua sets it up

    // Drops every pending completion callback (soft restart).
    void ClearAllCallbacks();
    // The bytes of the text asset at assetPath, or nothing.
    std::optional<std::string> LoadTextAssetBytes(const std::string& assetPath);
};

}  // namespace Corvina
