#include "platform/assets/AssetType.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<AssetType, std::string_view>, 7> kNames{{
    {AssetType::Text, "text"},
    {AssetType::Texture, "texture"},
    {AssetType::Sprite, "sprite"},
    {AssetType::Shader, "shader"},
    {AssetType::Material, "material"},
    {AssetType::Prefab, "prefab"},
    {AssetType::Manifest, "manifest"},
}};
}  // namespace

std::string_view AssetTypeName(AssetType t) {
    for (auto& [type, name] : kNames)
        if (type == t) return name;
    return "any";
}

std::optional<AssetType> AssetTypeFromName(std::string_view n) {
    for (auto& [type, name] : kNames)
        if (name == n) return type;
    return std::nullopt;
}

bool IsStoredAssetType(uint8_t v) { return v >= 1 && v <= 7; }

}  // namespace engine
