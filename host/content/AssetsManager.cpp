#include "host/content/AssetsManager.h"

namespace Corvina {

void AssetsManager::ClearAllCallbacks() {}

std::optional<std::string> AssetsManager::LoadTextAssetBytes(const std::string&) { return std::nullopt; }

}  // namespace Corvina
