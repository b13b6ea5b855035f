#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Object.h"

namespace engine {

namespace bundle {
class BundleFile;
struct DecodedAsset;
}  // namespace bundle

// Why LoadFromFile gave null: only Corrupt means the file itself is bad (worth deleting).
enum class BundleOpenFailure { None, Missing, ReadError, Corrupt };
class AssetBundleRequest;

// A bundle file opened by the engine (either form, docs/asset-bundle.md). Assets
// are loaded by project path (ASCII case ignored) and type; a second load of the
// same asset gives the same object while it lives. Main thread only.
class AssetBundle final : public Object {
public:
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;
    ~AssetBundle() override;

    // Opens and checks the bundle at path. Null (with an engine error line) when the
    // file is missing or no valid bundle.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    // The same, telling why it failed (None on success).
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, BundleOpenFailure* why);

    // True while the bundle holds an asset at path.
    bool Contains(const std::string& assetPath) const;
    // The project paths of every asset, in stored order.
    std::vector<std::string> GetAllAssetNames() const;

    // Loads the asset at path if it is of type (Any: whatever it is). Null when the
    // bundle has no such asset, it is of another type, its bytes are damaged or the
    // bundle was unloaded.
    std::shared_ptr<Object> LoadAsset(const std::string& assetPath, AssetType type = AssetType::Any);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetPath) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetPath, AssetType::Any));
    }
    // The same load with the reading and decoding on a background thread; the
    // request completes on the main thread in a later frame (asset null on failure).
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetPath, AssetType type = AssetType::Any);

    // Releases the file. With unloadAllLoadedObjects the objects loaded from it are
    // destroyed too (at the end of the frame); otherwise they live on for whoever
    // holds them. Later loads give null.
    void Unload(bool unloadAllLoadedObjects);
    bool isUnloaded() const { return !file_; }
    // True once a load found the file's own bytes damaged (a chunk failed its check):
    // the file is corrupt like one that does not open, and worth fetching again.
    bool isDamaged() const { return damaged_; }
    const std::string& filePath() const { return path_; }

private:
    AssetBundle() = default;
    std::shared_ptr<Object> Cached(const std::string& key, AssetType type) const;
    std::shared_ptr<Object> Create(bundle::DecodedAsset&& d);
    void Remember(const std::string& key, const std::shared_ptr<Object>& obj);

    std::string path_;
    std::shared_ptr<bundle::BundleFile> file_;                 // null once unloaded
    bool damaged_ = false;
    std::unordered_map<std::string, std::shared_ptr<Object>> loaded_;  // lower-case path -> object
};

// The asynchronous load of one asset from a bundle.
class AssetBundleRequest final : public AsyncOperation {
public:
    // The loaded object once done; null on failure.
    const std::shared_ptr<Object>& asset() const { return asset_; }

private:
    friend class AssetBundle;
    void Finish(std::shared_ptr<Object> a) {
        asset_ = std::move(a);
        Complete();
    }
    std::shared_ptr<Object> asset_;
};

}  // namespace engine
