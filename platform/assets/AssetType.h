#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Kinds of assets a bundle holds. The numbers are stored in bundle files.
enum class AssetType : uint8_t {
    Any = 0,       // only as a query: accept whatever the bundle holds
    Text = 1,      // raw bytes (TextAsset)
    Texture = 2,   // PNG, decoded to RGBA8 at load (TextureAsset)
    Sprite = 3,    // JSON description (DescribedAsset)
    Shader = 4,    // JSON description
    Material = 5,  // JSON description
    Prefab = 6,    // JSON description
    Manifest = 7,  // JSON list of bundles and their dependencies (AssetBundleManifest)
    AnimationClip = 8,       // JSON description (docs/animation-assets.md)
    AnimatorController = 9,  // JSON description (docs/animation-assets.md)
    ComputeShader = 10,      // JSON description
    SpriteAtlas = 11,        // JSON description (DescribedAsset)
    SkeletonData = 12,       // JSON description (docs/skeleton.md)
    Font = 13,               // a TrueType or OpenType file, raw (DescribedAsset holding the bytes)
    SdfFont = 14,            // JSON description of a distance-field font (docs/fonts.md)
    Mesh = 15,               // JSON description (docs/mesh.md)
};

// The name used in pack descriptions and docs ("text", "texture", ...).
std::string_view AssetTypeName(AssetType t);
// The type of a name; nothing for an unknown one ("any" is not accepted).
std::optional<AssetType> AssetTypeFromName(std::string_view name);
// The type an asset file gets from its extension (case ignored): ".png" texture,
// ".sprite", ".shader", ".mat", ".prefab", ".anim", ".controller", ".compute",
// ".spriteatlas", ".skel" their described kinds, ".ttf" and ".otf" fonts, ".sdffont"
// distance-field fonts, ".mesh" meshes, anything else text.
AssetType AssetTypeFromPath(std::string_view path);
// True for the values a bundle file may hold.
bool IsStoredAssetType(uint8_t v);

}  // namespace engine
