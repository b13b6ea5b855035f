#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "host/content/WaitFileInfo.h"
#include "platform/assets/AssetType.h"

class FileDownloadHandler;

namespace engine {
class Object;
class TextAsset;
class Texture;
class Texture2D;
class Sprite;
class Shader;
class Material;
class AssetBundleManifest;
class Font;
class ComputeShader;
class Mesh;
}  // namespace engine

namespace Corvina {

// Receives the object an asynchronous load produced (null when there is none).
using AssetCallback = std::function<void(const std::shared_ptr<engine::Object>&)>;

// The stored asset type a typed load asks for (Any for types without their own).
template <class T>
constexpr engine::AssetType AssetTypeOf() {
    using engine::AssetType;
    if constexpr (std::is_same_v<T, engine::TextAsset>) return AssetType::Text;
    else if constexpr (std::is_same_v<T, engine::Texture2D> || std::is_same_v<T, engine::Texture>) return AssetType::Texture;
    else if constexpr (std::is_same_v<T, engine::Sprite>) return AssetType::Sprite;
    else if constexpr (std::is_same_v<T, engine::Shader>) return AssetType::Shader;
    else if constexpr (std::is_same_v<T, engine::Material>) return AssetType::Material;
    else if constexpr (std::is_same_v<T, engine::AssetBundleManifest>) return AssetType::Manifest;
    else if constexpr (std::is_same_v<T, engine::ComputeShader>) return AssetType::ComputeShader;
    else if constexpr (std::is_same_v<T, engine::Font>) return AssetType::Font;
    else if constexpr (std::is_same_v<T, engine::Mesh>) return AssetType::Mesh;
    else return AssetType::Any;
}

// An operation a loader does not offer (the development loader's downloads and
// availability answers).
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Where AssetsManager gets its assets from: the device's content cache or, in the
// development mode, the project folders. Main thread only.
class IAssetLoader {
public:
    IAssetLoader() = default;
    IAssetLoader(const IAssetLoader&) = delete;
    IAssetLoader& operator=(const IAssetLoader&) = delete;
    virtual ~IAssetLoader() = default;

    // The asset at assetPath if it is a T, else null.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetPath) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetPath, AssetTypeOf<T>()));
    }
    // Loads the asset at assetPath of type (Any: whatever is stored there) before
    // returning; null when there is none. The object stays valid while its caches
    // or a holder keep it.
    virtual std::shared_ptr<engine::Object> LoadAsset(const std::string& assetPath, engine::AssetType type) = 0;
    // Loads the asset at assetPath and hands it to callback: at once when it is
    // cached, else in a later frame. Never called back for a path no index knows.
    virtual void LoadAssetAsync(const std::string& assetPath, AssetCallback callback) = 0;
    // True when every extra file and every bundle the assets need is in the cache folder.
    virtual bool IsAssetsAvailable(const std::vector<std::string>& assetPathArray,
                                   const std::vector<std::string>& extraFileArray) = 0;
    // True when the content version knows the asset path.
    virtual bool IsAssetExistInVersion(const std::string& assetPath) = 0;
    // The distinct bundles the assets need (their own and all dependencies), in no
    // defined order; nothing when a path is unknown.
    virtual std::optional<std::vector<std::string>> GetAssetsAllDependencies(
        const std::vector<std::string>& assetPathArray) = 0;
    // True when the cache folder holds a file of that plain name.
    virtual bool IsFileExist(const std::string& fileName) = 0;
    // Queues the files for download; see DeviceAssetDownloadHelper::DownloadFiles.
    virtual std::shared_ptr<FileDownloadHandler> DownloadFiles(const std::vector<std::string>& fileNames,
                                                               std::function<void()> finishCallback,
                                                               ABReadyCallBack abReadyCallBack) = 0;
    // Replaces the set of bundles that get the long life.
    virtual void SetLongTermAliveBundles(const std::vector<std::string>& bundles) = 0;
    // Stops the loader's work and unloads what it loaded; pending completions are dropped.
    virtual void Clear() = 0;
    // Drops the download callbacks, then Clear.
    virtual void ClearAllCallbacks() = 0;
    // Forgets the cached assets (the objects are not unloaded).
    virtual void ClearAssetCache() = 0;
    // Unloads every cached bundle without a load in flight, keeping its objects.
    virtual void ClearBundleCache() = 0;
};

}  // namespace Corvina
