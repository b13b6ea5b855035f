#pragma once
// The engine objects that asset loads hand out, made from the assets a bundle (or,
// in the development mode, a project file) stores:
//   text, manifests, prefabs  as stored (TextAsset, AssetBundleManifest, DescribedAsset)
//   textures                  Texture2D
//   shaders   {"name": "Custom/UI/InnerShadow", "renderQueue": 2000}
//             the live shader of that name, else a new one
//   sprites   {"texture": "<asset path of a texture>", "rect": [x, y, w, h],
//              "pivot": [x, y], "pixelsPerUnit": 100, "border": [l, b, r, t]}
//   compute shaders {"name": "Compress", "kernels": [{"name": "CSMain", "numthreads": [8, 8, 1]}]}
//   materials {"shader": "<shader name>", "renderQueue": n, "keywords": [...],
//              "floats": {name: v}, "colors": {name: [r, g, b, a]},
//              "vectors": {name: [x, y, z, w]}, "textures": {name: "<asset path>"}}
// Only "texture" (sprites), "name" (shaders) and "shader" (materials) are required
// (the descriptions are listed with the bundle format, docs/asset-bundle.md).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/AssetType.h"

namespace engine {
class Object;
class Texture2D;
}  // namespace engine

namespace Corvina {

// Loads the texture a description names by its asset path (null when there is none).
using TextureResolver = std::function<std::shared_ptr<engine::Texture2D>(const std::string& assetPath)>;

// The object a load hands out for stored (null stays null). Null, with an error line,
// when a description is malformed or names a texture that does not load.
std::shared_ptr<engine::Object> MakeLiveAsset(const std::shared_ptr<engine::Object>& stored,
                                              const TextureResolver& resolveTexture);

// True when loads hand out another object than stored itself (textures, sprites,
// shaders, materials).
bool HasLiveForm(const engine::Object& stored);

// The stored asset a project file's bytes make under that type; null, with an error
// line, when they are no valid PNG or description.
std::shared_ptr<engine::Object> MakeStoredAsset(const std::string& assetPath, engine::AssetType type, std::string bytes);

}  // namespace Corvina
