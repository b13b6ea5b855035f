/*
 * Derives an asset's name from its path: "art/ball.png" gives "ball".
 */
#include "platform/assets/Asset.h"

#include <filesystem>

namespace engine {

Asset::Asset(AssetType type, std::string path) : type_(type), path_(std::move(path)) {
    name = std::filesystem::path(path_).stem().string();
}

}  // namespace engine
