/*
 * Translates asset types to and from their names through one table, and picks a type for a path
 * from its extension. An unrecognised extension falls back to Text, while an unknown name yields
 * no type at all. IsStoredAssetType tests a plain number range, so a new enum value has to be
 * added to the table and to that range together.
 */
#include "platform/assets/AssetType.h"

#include <array>
#include <string>
#include <utility>

namespace engine {

namespace {
// Any has no row, which is why AssetTypeName falls through to "any" and AssetTypeFromName refuses
// that word. The array size must equal the number of rows, since a spare slot would be zero-filled
// and count as Any.
constexpr std::array<std::pair<AssetType, std::string_view>, 15> kNames{{
    {AssetType::Text, "text"},
    {AssetType::Texture, "texture"},
    {AssetType::Sprite, "sprite"},
    {AssetType::Shader, "shader"},
    {AssetType::Material, "material"},
    {AssetType::Prefab, "prefab"},
    {AssetType::Manifest, "manifest"},
    {AssetType::AnimationClip, "animationclip"},
    {AssetType::AnimatorController, "animatorcontroller"},
    {AssetType::ComputeShader, "computeshader"},
    {AssetType::SpriteAtlas, "spriteatlas"},
    {AssetType::SkeletonData, "skeletondata"},
    {AssetType::Font, "font"},
    {AssetType::SdfFont, "sdffont"},
    {AssetType::Mesh, "mesh"},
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

AssetType AssetTypeFromPath(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    // The dot is sought only after the last slash, so "a/b.png/readme" has no extension. A dot at
    // position 0 starts the name instead of an extension: "a/.png" is Text, not Texture.
    if (dot == std::string_view::npos || dot == 0) return AssetType::Text;
    std::string ext(file.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".png") return AssetType::Texture;
    if (ext == ".sprite") return AssetType::Sprite;
    if (ext == ".shader") return AssetType::Shader;
    if (ext == ".mat") return AssetType::Material;
    if (ext == ".prefab") return AssetType::Prefab;
    if (ext == ".anim") return AssetType::AnimationClip;
    if (ext == ".controller") return AssetType::AnimatorController;
    if (ext == ".compute") return AssetType::ComputeShader;
    if (ext == ".spriteatlas") return AssetType::SpriteAtlas;
    if (ext == ".skel") return AssetType::SkeletonData;
    if (ext == ".ttf" || ext == ".otf") return AssetType::Font;
    if (ext == ".sdffont") return AssetType::SdfFont;
    if (ext == ".mesh") return AssetType::Mesh;
    return AssetType::Text;
}

bool IsStoredAssetType(uint8_t v) { return v >= 1 && v <= 15; }

}  // namespace engine
