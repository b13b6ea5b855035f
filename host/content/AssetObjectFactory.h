#pragma once
// The engine objects that asset loads hand out, made from the assets a bundle (or,
// in the development mode, a project file) stores:
//   text, manifests           as stored (TextAsset, AssetBundleManifest)
//   prefabs                   PrefabAsset, compiled against the exposed classes with
//                             the assets it names loaded (docs/prefab.md)
//   textures                  Texture2D
//   meshes                    Mesh, from the description of docs/mesh.md
//   clips, controllers        AnimationClip, RuntimeAnimatorController, the clips a
//                             controller names loaded through the resolver
//                             (docs/animation-assets.md)
//   skeletons                 SkeletonDataAsset, its page textures loaded through
//                             the resolver (docs/skeleton.md)
//   shaders   {"name": "Custom/UI/InnerShadow", "renderQueue": 2000}
//             the live shader of that name, else a new one
//   sprites   {"texture": "<asset path of a texture>", "rect": [x, y, w, h],
//              "pivot": [x, y], "pixelsPerUnit": 100, "border": [l, b, r, t],
//              "atlas": "<atlas tag>", "textureRect": [x, y, w, h],
//              "textureRectOffset": [x, y], "packed": bool,
//              "mesh": {"vertices": [[x, y], ...], "triangles": [...]},
//              "alphaTexture": "<asset path>"}
//   atlases   {"tag": "<tag>", "texture": "<asset path>", "alphaTexture": "<asset path>",
//              "sprites": ["<sprite name>", ...]}: building one registers it
//   compute shaders {"name": "Compress", "kernels": [{"name": "CSMain", "numthreads": [8, 8, 1]}]}
//   materials {"shader": "<shader name>", "renderQueue": n, "keywords": [...],
//              "floats": {name: v}, "colors": {name: [r, g, b, a]},
//              "vectors": {name: [x, y, z, w]}, "textures": {name: "<asset path>"}}
// Only "texture" (sprites not in an atlas, and atlases), "name" (shaders) and
// "shader" (materials) are required
// (the descriptions are listed with the bundle format, docs/asset-bundle.md).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/AssetType.h"

namespace engine {
class Object;
}  // namespace engine

namespace lua {
struct ClassInfo;
}

namespace Corvina {

// Loads an asset a description names by its asset path and type (null when there is none).
using AssetResolver = std::function<std::shared_ptr<engine::Object>(const std::string& assetPath, engine::AssetType type)>;

// The object a load hands out for stored (null stays null). Null, with an error line,
// when a description is malformed or names an asset that does not load.
std::shared_ptr<engine::Object> MakeLiveAsset(const std::shared_ptr<engine::Object>& stored, const AssetResolver& resolve);

// The stored asset type loads of an exposed class ask for (Engine.Sprite: Sprite,
// Engine.GameObject: Prefab, Engine.Object: Any); nothing for classes that are no asset.
std::optional<engine::AssetType> AssetTypeForClass(const lua::ClassInfo* cls);

// True when loads hand out another object than stored itself (textures, sprites,
// shaders, materials, compute shaders, prefabs, animation clips and controllers,
// sprite atlases, skeletons, meshes).
bool HasLiveForm(const engine::Object& stored);

// The stored asset a project file's bytes make under that type; null, with an error
// line, when they are no valid PNG or description.
std::shared_ptr<engine::Object> MakeStoredAsset(const std::string& assetPath, engine::AssetType type, std::string bytes);

}  // namespace Corvina
