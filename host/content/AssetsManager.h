#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/content/IAssetLoader.h"
#include "host/content/WaitFileInfo.h"

class FileDownloadHandler;

namespace lua { class Registry; }

namespace Corvina {

// Assets by project path for the Lua game and the host's own classes, from the
// content cache's bundles (device pipeline) or the project folders (development
// mode), plus availability answers and downloads of missing bundles. Created by
// the Lua game's AssetsManager.Init; until then Me is absent. Main thread only.
class AssetsManager {
public:
    static inline std::shared_ptr<AssetsManager> Me;  // absent until the first Init

    // Clears the current instance's loader, then makes a new instance Me: with the
    // device loader when AppSetting.simulatePhoneMode is set, else the development
    // loader. Throws when the loader can't be created (missing or unreadable index,
    // manifest or file list); Me is then absent.
    static void Init();

    // An instance over the loader the settings choose.
    AssetsManager();
    AssetsManager(const AssetsManager&) = delete;
    AssetsManager& operator=(const AssetsManager&) = delete;

    // The asset at assetPath if it is a T, else null.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetPath) {
        return _assetLoader->LoadAsset<T>(assetPath);
    }
    // Synchronous load of type (Any: whatever is stored); null when there is none.
    std::shared_ptr<engine::Object> LoadAsset(const std::string& assetPath, engine::AssetType type) {
        return _assetLoader->LoadAsset(assetPath, type);
    }
    // Despite the name, the asynchronous load: callback gets the object, at once
    // when cached, else in a later frame.
    void LoadAssetSync(const std::string& assetPath, AssetCallback callback);
    // True when every extra file and every bundle the assets need is in the cache folder.
    bool IsAssetsAvailable(const std::vector<std::string>& assetPathArray, const std::vector<std::string>& extraFileArray);
    // True when the asset indexes know the path.
    bool IsAssetExistInVersion(const std::string& assetPath);
    // True when the cache folder holds a file of that plain name.
    bool IsFileExist(const std::string& fileName);
    // The distinct bundles the assets need; nothing when a path is unknown.
    std::optional<std::vector<std::string>> GetAssetsAllDependencies(const std::vector<std::string>& assetPathArray);
    // Downloads what the assets need and the extra files that are not in the cache
    // folder yet. Null when a path is unknown (nothing downloaded, no callback); when
    // nothing is missing, finishCallback runs before this returns and the result is
    // an empty, completed group.
    std::shared_ptr<FileDownloadHandler> DownloadAssetsAllDependencies(const std::vector<std::string>& assetPathArray,
                                                                       const std::vector<std::string>& extraFileArray,
                                                                       std::function<void()> finishCallback,
                                                                       ABReadyCallBack abReadyCallBack);
    // Hands the names to the download queue and returns its group.
    std::shared_ptr<FileDownloadHandler> DownloadFiles(const std::vector<std::string>& fileNames,
                                                       std::function<void()> finishCallback,
                                                       ABReadyCallBack abReadyCallBack);
    // Replaces the long-term set by exactly these (lower-case) bundle names.
    void SetLongTermAliveBundleList(const std::vector<std::string>& bundles);
    // Forgets the cached assets (the objects are not unloaded).
    void ClearAssetCache();
    // Unloads every cached bundle without a load in flight, keeping its objects.
    void ClearBundleCache();
    // Drops the download callbacks and clears the loader (soft restart).
    void ClearAllCallbacks();

    // The loader chosen at creation.
    IAssetLoader& loader() { return *_assetLoader; }

private:
    std::unique_ptr<IAssetLoader> _assetLoader;
};

// Corvina.AssetsManager (and Engine.TextAsset, which its loads hand out) in Lua.
void ExposeAssetsManager(lua::Registry& r);

}  // namespace Corvina
