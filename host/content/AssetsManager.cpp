/*
 * Forwards asset loads, availability questions and downloads to the one loader an instance picks
 * when it is constructed. The static instance is replaced as a whole by Init, so a changed mode
 * setting takes effect only with the next Init. The one operation with logic of its own is the
 * dependency download, which works out the missing files and hands just those to DownloadFiles.
 */
#include "host/content/AssetsManager.h"

#include <algorithm>

#include "host/content/DeviceAssetLoader.h"
#include "host/content/EditorAssetLoader.h"
#include "host/content/FileDownloadHandler.h"
#include "host/util/AppSetting.h"

namespace Corvina {

void AssetsManager::Init() {
    // Someone may still hold the old instance, so its loader is cleared explicitly instead of
    // relying on destruction.
    if (Me && Me->_assetLoader) Me->_assetLoader->Clear();
    // A failed creation leaves no instance rather than the cleared one.
    Me.reset();
    Me = std::make_shared<AssetsManager>();
}

AssetsManager::AssetsManager() {
    if (AppSetting::simulatePhoneMode()) _assetLoader = std::make_unique<DeviceAssetLoader>();
    else _assetLoader = std::make_unique<EditorAssetLoader>();
}

void AssetsManager::LoadAssetSync(const std::string& assetPath, AssetCallback callback) {
    _assetLoader->LoadAssetAsync(assetPath, std::move(callback));
}

bool AssetsManager::IsAssetsAvailable(const std::vector<std::string>& assetPathArray,
                                      const std::vector<std::string>& extraFileArray) {
    return _assetLoader->IsAssetsAvailable(assetPathArray, extraFileArray);
}

bool AssetsManager::IsAssetExistInVersion(const std::string& assetPath) {
    return _assetLoader->IsAssetExistInVersion(assetPath);
}

bool AssetsManager::IsFileExist(const std::string& fileName) { return _assetLoader->IsFileExist(fileName); }

std::optional<std::vector<std::string>> AssetsManager::GetAssetsAllDependencies(
    const std::vector<std::string>& assetPathArray) {
    return _assetLoader->GetAssetsAllDependencies(assetPathArray);
}

// Collects the bundles the assets need, adds the extra files, drops what is already cached and
// downloads the rest.
std::shared_ptr<FileDownloadHandler> AssetsManager::DownloadAssetsAllDependencies(
    const std::vector<std::string>& assetPathArray, const std::vector<std::string>& extraFileArray,
    std::function<void()> finishCallback, ABReadyCallBack abReadyCallBack) {
    auto names = _assetLoader->GetAssetsAllDependencies(assetPathArray);
    if (!names) return nullptr;
    // An extra file that is also a needed bundle is kept once, so it isn't requested twice.
    for (const std::string& extra : extraFileArray)
        if (std::find(names->begin(), names->end(), extra) == names->end()) names->push_back(extra);
    // Walks from the back because erasing shifts the later names down: with b of {a, b, c} cached,
    // c moves to index 1 after it was already checked. The test comes before the decrement, so
    // index 0 is visited and an empty list runs no pass.
    for (size_t i = names->size(); i-- > 0;)
        if (_assetLoader->IsFileExist((*names)[i])) names->erase(names->begin() + static_cast<std::ptrdiff_t>(i));
    if (!names->empty()) return DownloadFiles(*names, std::move(finishCallback), std::move(abReadyCallBack));
    // With nothing to fetch, abReadyCallBack is not called, even for bundles that are already
    // there.
    if (finishCallback) finishCallback();
    return std::make_shared<FileDownloadHandler>();
}

std::shared_ptr<FileDownloadHandler> AssetsManager::DownloadFiles(const std::vector<std::string>& fileNames,
                                                                  std::function<void()> finishCallback,
                                                                  ABReadyCallBack abReadyCallBack) {
    return _assetLoader->DownloadFiles(fileNames, std::move(finishCallback), std::move(abReadyCallBack));
}

void AssetsManager::SetLongTermAliveBundleList(const std::vector<std::string>& bundles) {
    _assetLoader->SetLongTermAliveBundles(bundles);
}

void AssetsManager::ClearAssetCache() { _assetLoader->ClearAssetCache(); }

void AssetsManager::ClearBundleCache() { _assetLoader->ClearBundleCache(); }

void AssetsManager::ClearAllCallbacks() { _assetLoader->ClearAllCallbacks(); }

}  // namespace Corvina
