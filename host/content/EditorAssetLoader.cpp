/*
 * Resolves a project path to a file, reads its bytes and turns them first into a stored asset,
 * then into a live object. The extension decides the asset type, and finished objects are kept by
 * path so that later requests share them. Loading is synchronous, the asynchronous form included,
 * and can recurse: an asset under construction fetches what it refers to through the same
 * LoadAsset.
 */
#include "host/content/EditorAssetLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/content/AssetObjectFactory.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/render/Texture2D.h"

namespace Corvina {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void NotInDevelopment(const char* operation) {
    throw NotImplementedError(std::string("EditorAssetLoader.") + operation + " is not implemented in the development mode");
}

}  // namespace

EditorAssetLoader::EditorAssetLoader()
    : _projectRoot(fs::absolute(fs::path(engine::Application::dataPath())).lexically_normal().parent_path().string()) {}

std::optional<std::string> EditorAssetLoader::ProjectFile(const std::string& assetPath) const {
    fs::path rel = fs::path(assetPath).lexically_normal();
    // The empty test comes first because an empty path has no first element to dereference.
    // Normalising beforehand folds inner dots, so "a/../b" becomes "b" and passes, while
    // "a/../../b" becomes "../b" and is refused.
    if (assetPath.empty() || rel.is_absolute() || rel.has_root_name() || *rel.begin() == "..") return std::nullopt;
    return (fs::path(_projectRoot) / rel).string();
}

std::shared_ptr<engine::Object> EditorAssetLoader::LoadAsset(const std::string& assetPath, engine::AssetType type) {
    engine::AssetType stored = engine::AssetTypeFromPath(assetPath);
    // A type that disagrees with the extension is refused before the cache or the disk is
    // consulted.
    if (type != engine::AssetType::Any && type != stored) return nullptr;
    auto hit = _loaded.find(assetPath);
    // A destroyed object counts as a miss: it is loaded again and its entry replaced below.
    if (hit != _loaded.end() && !hit->second->IsDestroyed()) return hit->second;
    auto file = ProjectFile(assetPath);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) return nullptr;
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        LogUtil::Error("could not read " + *file);
        return nullptr;
    }
    auto asset = MakeStoredAsset(assetPath, stored, bytes.str());
    if (!asset) return nullptr;
    auto live = MakeLiveAsset(asset, [this](const std::string& path, engine::AssetType t) { return LoadAsset(path, t); });
    if (live) _loaded[assetPath] = live;
    return live;
}

void EditorAssetLoader::LoadAssetAsync(const std::string& assetPath, AssetCallback callback) {
    // The callback runs before this returns and gets null when the load fails.
    auto asset = LoadAsset(assetPath, engine::AssetType::Any);
    if (callback) callback(asset);
}

bool EditorAssetLoader::IsAssetExistInVersion(const std::string& assetPath) {
    auto file = ProjectFile(assetPath);
    std::error_code ec;
    return file && fs::exists(*file, ec) && !fs::is_directory(*file, ec);
}

bool EditorAssetLoader::IsAssetsAvailable(const std::vector<std::string>&, const std::vector<std::string>&) {
    NotInDevelopment("IsAssetsAvailable");
}

std::optional<std::vector<std::string>> EditorAssetLoader::GetAssetsAllDependencies(const std::vector<std::string>&) {
    NotInDevelopment("GetAssetsAllDependencies");
}

bool EditorAssetLoader::IsFileExist(const std::string&) { NotInDevelopment("IsFileExist"); }

std::shared_ptr<FileDownloadHandler> EditorAssetLoader::DownloadFiles(const std::vector<std::string>&,
                                                                      std::function<void()>, ABReadyCallBack) {
    NotInDevelopment("DownloadFiles");
}

}  // namespace Corvina
