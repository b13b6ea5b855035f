#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/content/DeviceAssetCache.h"
#include "host/content/IAssetLoader.h"
#include "platform/core/Routine.h"

namespace engine {
class AssetBundle;
class AssetBundleManifest;
class AssetBundleRequest;
}  // namespace engine

namespace Corvina {

class DeviceAssetDownloadHelper;

// The device pipeline's loader: assets by project path from the bundles in the
// content cache folder (AppSetting.GameCachePath), found through the asset indexes
// and loaded with the dependencies their manifest lists. Missing bundles are
// downloaded only when asked (DownloadFiles). Main thread only.
class DeviceAssetLoader final : public IAssetLoader {
public:
    static constexpr const char* AssetIndexFiles[3] = {"other_asset_info.json", "machine_asset_info.json",
                                                      "externalnews_asset_info.json"};
    static constexpr const char* ManifestBundles[3] = {"other_bundle_info", "machine_bundle_info",
                                                      "externalnews_bundle_info"};

    // Reads the asset indexes and manifest bundles of the cache folder, creates the
    // download queue (which reads the file lists) and the caches. Throws
    // std::runtime_error when an index, manifest or file list is missing or unreadable.
    DeviceAssetLoader();
    ~DeviceAssetLoader() override;

    std::shared_ptr<engine::Object> LoadAsset(const std::string& assetPath, engine::AssetType type) override;
    using IAssetLoader::LoadAsset;
    void LoadAssetAsync(const std::string& assetPath, AssetCallback callback) override;
    bool IsAssetsAvailable(const std::vector<std::string>& assetPathArray,
                           const std::vector<std::string>& extraFileArray) override;
    bool IsAssetExistInVersion(const std::string& assetPath) override;
    std::optional<std::vector<std::string>> GetAssetsAllDependencies(const std::vector<std::string>& assetPathArray) override;
    bool IsFileExist(const std::string& fileName) override;
    std::shared_ptr<FileDownloadHandler> DownloadFiles(const std::vector<std::string>& fileNames,
                                                       std::function<void()> finishCallback,
                                                       ABReadyCallBack abReadyCallBack) override;
    void SetLongTermAliveBundles(const std::vector<std::string>& bundles) override;
    void Clear() override;
    void ClearAllCallbacks() override;
    void ClearAssetCache() override;
    void ClearBundleCache() override;

    // The caches and the download queue (tests, diagnostics).
    DeviceAssetCache& cache() { return *_cache; }
    DeviceAssetDownloadHelper& downloadHelper() { return *_downloadHelper; }

private:
    void ReadAssetIndex(const std::string& fileName);
    void ReadManifest(const std::string& bundleName);
    // The lower-case bundle name of an asset path, or nothing (logged) when no index has it.
    std::optional<std::string> _GetBundleName(const std::string& assetPath) const;
    // Every bundle bundleName needs, in load order. Throws when no manifest lists it.
    const std::vector<std::string>& _GetAllBundleDependencies(const std::string& bundleName);
    // The asset's bundle first, then its dependencies; nothing for an unknown path.
    std::optional<std::vector<std::string>> _GetAllDependentAssetBundles(const std::string& assetPath);
    // Loads the bundle file; a file that is really damaged is deleted.
    std::shared_ptr<engine::AssetBundle> _LoadAssetBundle(const std::string& bundleName);
    // Makes sure the bundle and its dependencies are cached, renewing their lives.
    // False when one of them has no loaded bundle.
    bool _PrepareAssetBundleWithDependencies(const std::string& bundleName);
    bool EnsureBundle(const std::string& bundleName);
    // Deletes a bundle file whose bytes are damaged, so that availability reports it
    // missing and a new download fetches it.
    void _DeleteDamagedBundle(const std::string& path);
    // A cached bundle a load found damaged goes like one that did not open: unloaded
    // (its objects kept) and its file deleted. True when it was damaged.
    bool _DropIfDamaged(const std::string& bundleName);
    // The full path of a bundle or cache file; nothing for a name that would leave the folder.
    std::optional<std::string> CachePath(const std::string& fileName) const;
    bool CacheFileExists(const std::string& fileName) const;
    // True when every bundle the asset needs now lies in the cache folder.
    bool BundlesPresent(const std::string& assetPath);
    // The object a load hands out for what the bundle gave, kept with the bundle.
    std::shared_ptr<engine::Object> LiveObject(const std::string& bundleName, const std::string& assetPath,
                                               engine::AssetType type, const std::shared_ptr<engine::Object>& stored);
    engine::Routine CrLoadAssetDelay(std::string bundleName, std::string assetPath,
                                     std::shared_ptr<engine::AssetBundleRequest> request, std::weak_ptr<bool> alive);

    std::unordered_map<std::string, std::shared_ptr<engine::AssetBundleManifest>> _bundleNameToManifestDict;  // exact names
    std::unordered_map<std::string, std::string> _assetPathToBundleNameDict;  // ASCII lower-case path -> bundle
    std::unordered_map<std::string, std::vector<std::string>> _dependencyCache;  // bundle -> its manifest's answer
    std::string _fileRootPath;                                 // the content cache folder
    std::unique_ptr<DeviceAssetDownloadHelper> _downloadHelper;
    std::unique_ptr<DeviceAssetCache> _cache;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // false once cleared: late completions do nothing
};

}  // namespace Corvina
