#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/content/IAssetLoader.h"

namespace Corvina {

// The development mode's loader: assets by project path straight from the project
// folders, the path taken relative to the parent of the application's data folder
// (engine::Application::dataPath()), with no bundles, caches or downloads. Loaded
// objects are kept for the loader's life. Availability, dependency and download
// operations throw NotImplementedError. Main thread only.
class EditorAssetLoader final : public IAssetLoader {
public:
    EditorAssetLoader();

    // The project file at assetPath as an asset of type (Any: by its extension).
    std::shared_ptr<engine::Object> LoadAsset(const std::string& assetPath, engine::AssetType type) override;
    using IAssetLoader::LoadAsset;
    // Loads as LoadAsset does and calls back at once.
    void LoadAssetAsync(const std::string& assetPath, AssetCallback callback) override;
    bool IsAssetsAvailable(const std::vector<std::string>& assetPathArray,
                           const std::vector<std::string>& extraFileArray) override;
    // True when a file exists at the path relative to the parent of the data folder.
    bool IsAssetExistInVersion(const std::string& assetPath) override;
    std::optional<std::vector<std::string>> GetAssetsAllDependencies(const std::vector<std::string>& assetPathArray) override;
    bool IsFileExist(const std::string& fileName) override;
    std::shared_ptr<FileDownloadHandler> DownloadFiles(const std::vector<std::string>& fileNames,
                                                       std::function<void()> finishCallback,
                                                       ABReadyCallBack abReadyCallBack) override;
    // These do nothing in the development mode.
    void SetLongTermAliveBundles(const std::vector<std::string>&) override {}
    void Clear() override {}
    void ClearAllCallbacks() override {}
    void ClearAssetCache() override {}
    void ClearBundleCache() override {}

private:
    // The file of a project path; nothing when the path would leave the project folder.
    std::optional<std::string> ProjectFile(const std::string& assetPath) const;

    std::string _projectRoot;  // the parent of the data folder
    std::unordered_map<std::string, std::shared_ptr<engine::Object>> _loaded;  // project path -> object
};

}  // namespace Corvina
