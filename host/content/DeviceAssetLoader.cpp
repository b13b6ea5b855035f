/*
 * Resolves asset paths to bundles in the local cache folder, opens those bundles with their
 * dependencies, and hands out the assets, either at once or through a routine. The constructor
 * reads the index files (asset path to bundle) and the manifests (bundle to dependencies), which
 * the later lookups rely on. Both load paths ask the asset cache first, then prepare the bundles,
 * then store the result, even an empty one. Results that failed for want of a bundle are marked,
 * so they are tried again once the files are present. A shared flag tells suspended load routines
 * that the loader is gone.
 */
#include "host/content/DeviceAssetLoader.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <stdexcept>
#include <unordered_set>

#include "host/content/AssetObjectFactory.h"
#include "host/content/DeviceAssetDownloadHelper.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/FileUtil.h"
#include "host/util/LogUtil.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleBuilder.h"
#include "platform/assets/AssetBundleFormat.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/core/Debug.h"
#include "platform/render/Texture2D.h"
#include "platform/core/JsonParse.h"

namespace Corvina {

// The root path is set first because both readers build their paths from it. A missing or
// malformed index or manifest throws, so no loader exists without its tables.
DeviceAssetLoader::DeviceAssetLoader() : _fileRootPath(AppSetting::GameCachePath()) {
    for (const char* index : AssetIndexFiles) ReadAssetIndex(index);
    for (const char* manifest : ManifestBundles) ReadManifest(manifest);
    _downloadHelper = std::make_unique<DeviceAssetDownloadHelper>();
    _cache = std::make_unique<DeviceAssetCache>();
}

// A routine may be suspended in a load, or be running the callback that destroys this loader. It
// checks this flag before it touches members again.
DeviceAssetLoader::~DeviceAssetLoader() { *_alive = false; }

void DeviceAssetLoader::ReadAssetIndex(const std::string& fileName) {
    std::string path = _fileRootPath + "/" + fileName;
    std::string text;
    try {
        text = FileUtil::ReadAllText(path);
    } catch (const std::exception& e) {
        throw std::runtime_error("asset index " + path + " is missing or unreadable: " + e.what());
    }
    rapidjson::Document doc;
    const std::string jsonError = engine::ParseJson(text, doc);
    if (!jsonError.empty() || !doc.IsObject()) throw std::runtime_error("asset index " + path + " is not a JSON object" + engine::JsonReason(jsonError));
    // An entry {"UI.ab": ["Assets/A.png"]} is stored as "assets/a.png" to "UI.ab". If a path
    // occurs twice, in one index or across several, the entry read last wins.
    for (const auto& [key, paths] : doc.GetObject()) {
        std::string bundle(key.GetString(), key.GetStringLength());
        if (!paths.IsArray()) throw std::runtime_error("asset index " + path + ": the entry of " + bundle + " is not an array");
        // Bundle names become file names under the cache folder, so a name that is not a plain
        // file name is dropped with all its asset paths. The rest of the index is still read,
        // whereas a wrong JSON type aborts the whole load. The lowercase form is tested because
        // _GetBundleName returns that form.
        if (!engine::IsPlainFileName(engine::bundle::LowerAscii(bundle))) {
            LogUtil::Error("asset index " + path + ": refusing bundle name \"" + bundle + "\", it would leave the cache folder");
            continue;
        }
        for (const auto& p : paths.GetArray()) {
            if (!p.IsString()) throw std::runtime_error("asset index " + path + ": an asset path of " + bundle + " is not a string");
            _assetPathToBundleNameDict[engine::bundle::LowerAscii({p.GetString(), p.GetStringLength()})] = bundle;
        }
    }
}

void DeviceAssetLoader::ReadManifest(const std::string& bundleName) {
    std::string path = _fileRootPath + "/" + bundleName;
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) throw std::runtime_error("manifest bundle " + path + " is missing or unreadable");
    auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    // Unloaded before the null check, so the bundle is released on the throwing path too. The
    // manifest itself stays in use through the dictionary below.
    bundle->Unload(false);
    if (!manifest) throw std::runtime_error("manifest bundle " + path + " holds no AssetBundleManifest");
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        if (!engine::IsPlainFileName(name)) {
            LogUtil::Error("manifest " + bundleName + ": refusing bundle name \"" + name + "\", it would leave the cache folder");
            continue;
        }
        // A bundle listed by several manifests keeps the first one, so the order of
        // ManifestBundles decides which dependencies apply.
        _bundleNameToManifestDict.try_emplace(name, manifest);
    }
}

// Names also arrive here from callers, such as the extra files of IsAssetsAvailable, so the
// plain-name rule is applied again. A refused name has no path, and CacheFileExists reports it as
// absent.
std::optional<std::string> DeviceAssetLoader::CachePath(const std::string& fileName) const {
    if (!engine::IsPlainFileName(fileName)) return std::nullopt;
    return _fileRootPath + "/" + fileName;
}

bool DeviceAssetLoader::CacheFileExists(const std::string& fileName) const {
    auto path = CachePath(fileName);
    return path && FileUtil::IsFileExist(*path);
}

std::optional<std::string> DeviceAssetLoader::_GetBundleName(const std::string& assetPath) const {
    auto it = _assetPathToBundleNameDict.find(engine::bundle::LowerAscii(assetPath));
    if (it == _assetPathToBundleNameDict.end()) {
        LogUtil::ErrorFormat("FindBundleName: 该assetPath找不到其对应的bundleName {0}", assetPath);
        return std::nullopt;
    }
    // The index keeps the bundle name in its original case; lowering it here gives the form used
    // for manifest lookups, cache keys and file names.
    return engine::bundle::LowerAscii(it->second);
}

// The manifest is asked once per bundle and the answer is kept. An unlisted bundle throws instead
// of returning an empty list, which would look like a bundle without dependencies.
const std::vector<std::string>& DeviceAssetLoader::_GetAllBundleDependencies(const std::string& bundleName) {
    auto cached = _dependencyCache.find(bundleName);
    if (cached != _dependencyCache.end()) return cached->second;
    auto it = _bundleNameToManifestDict.find(bundleName);
    if (it == _bundleNameToManifestDict.end())
        throw std::runtime_error("bundle " + bundleName + " is listed by no manifest, so its dependencies are unknown");
    return _dependencyCache.emplace(bundleName, it->second->GetAllDependencies(bundleName)).first->second;
}

// The asset's own bundle comes first, followed by its dependencies. An unknown asset path gives
// nullopt, while a known path whose bundle has no manifest throws.
std::optional<std::vector<std::string>> DeviceAssetLoader::_GetAllDependentAssetBundles(const std::string& assetPath) {
    auto bundleName = _GetBundleName(assetPath);
    if (!bundleName) return std::nullopt;
    const auto& deps = _GetAllBundleDependencies(*bundleName);
    std::vector<std::string> out;
    out.reserve(deps.size() + 1);
    out.push_back(*bundleName);
    out.insert(out.end(), deps.begin(), deps.end());
    return out;
}

std::shared_ptr<engine::AssetBundle> DeviceAssetLoader::_LoadAssetBundle(const std::string& bundleName) {
    LogUtil::Log("加载bundle " + bundleName);
    auto path = CachePath(bundleName);
    if (!path) {
        LogUtil::Error("refusing bundle name \"" + bundleName + "\", it would leave the cache folder");
        return nullptr;
    }
    // A missing file is only logged here; the open below still runs and its result decides what is
    // returned.
    if (!FileUtil::IsFileExist(*path))
        LogUtil::Error("bundle文件在本地不存在，请确定使用相关assets时所需依赖是否都下载到本地了？ " + *path);
    engine::BundleOpenFailure why = engine::BundleOpenFailure::None;
    auto bundle = engine::AssetBundle::LoadFromFile(*path, &why);
    // Only damaged bytes are deleted: availability then reports the bundle missing and a
    // new download fetches it. A file that can't be read right now may be a good one.
    if (why == engine::BundleOpenFailure::Corrupt) _DeleteDamagedBundle(*path);
    return bundle;
}

void DeviceAssetLoader::_DeleteDamagedBundle(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw, and a file that is already gone is not an error. If
    // the delete fails, the damaged file stays and still counts as present.
    std::filesystem::remove(path, ec);
    if (ec) LogUtil::Error("could not delete the damaged bundle " + path + ": " + ec.message());
}

// Handles damage that shows only when an asset is read from a bundle that opened normally. The
// cache entry stays with a null bundle, which is the state EnsureBundle retries once a file of
// that name exists again. Only the named bundle is checked, not its dependencies.
bool DeviceAssetLoader::_DropIfDamaged(const std::string& bundleName) {
    BundleCache* entry = _cache->FindBundle(bundleName);
    if (!entry || !entry->bundle || !entry->bundle->isDamaged()) return false;
    LogUtil::Error("bundle " + bundleName + " is damaged; it is deleted and will be downloaded again");
    entry->bundle->Unload(false);
    entry->bundle = nullptr;
    if (auto path = CachePath(bundleName)) _DeleteDamagedBundle(*path);
    return true;
}

bool DeviceAssetLoader::EnsureBundle(const std::string& bundleName) {
    BundleCache* entry = _cache->FindBundle(bundleName);
    // A failed open is stored as well, as an entry with a null bundle. While the file stays
    // absent, later calls return false without trying to open it.
    if (!entry) return _cache->PutBundle(bundleName, _LoadAssetBundle(bundleName)).bundle != nullptr;
    // An entry without a bundle is retried once its file is there (downloaded since).
    if (!entry->bundle && CacheFileExists(bundleName)) {
        auto bundle = _LoadAssetBundle(bundleName);
        // The entry is looked up again after the load instead of trusting the pointer taken before
        // it.
        if ((entry = _cache->FindBundle(bundleName))) entry->bundle = std::move(bundle);
    }
    return entry && entry->bundle != nullptr;
}

bool DeviceAssetLoader::_PrepareAssetBundleWithDependencies(const std::string& bundleName) {
    // The reference points into _dependencyCache; nothing in the loop adds to that cache, so it
    // stays valid.
    const std::vector<std::string>& deps = _GetAllBundleDependencies(bundleName);
    bool ready = true;
    for (const std::string& dep : deps) {
        // The &= does not short-circuit: after one dependency fails, the others and the bundle
        // itself are still opened and their live frames refreshed.
        ready &= EnsureBundle(dep);
        _cache->UpdateBundleLiveFrame(dep, true);
    }
    ready &= EnsureBundle(bundleName);
    _cache->UpdateBundleLiveFrame(bundleName, false);
    return ready;
}

bool DeviceAssetLoader::BundlesPresent(const std::string& assetPath) {
    auto bundles = _GetAllDependentAssetBundles(assetPath);
    if (!bundles) return false;
    for (const std::string& b : *bundles)
        if (!CacheFileExists(b)) return false;
    return true;
}

// Objects without a live form are returned as stored. For the others one live object is kept per
// bundle entry and lowercased path, so repeated loads share it until it is destroyed; then a new
// one is made. Building one can call LoadAsset again for the assets it refers to.
std::shared_ptr<engine::Object> DeviceAssetLoader::LiveObject(const std::string& bundleName, const std::string& assetPath,
                                                              engine::AssetType, const std::shared_ptr<engine::Object>& stored) {
    if (!stored || !HasLiveForm(*stored)) return stored;
    std::string key = engine::bundle::LowerAscii(assetPath);
    if (BundleCache* entry = _cache->FindBundle(bundleName)) {
        auto it = entry->liveObjects.find(key);
        if (it != entry->liveObjects.end() && !it->second->IsDestroyed()) return it->second;
    }
    auto live = MakeLiveAsset(stored, [this](const std::string& path, engine::AssetType t) { return LoadAsset(path, t); });
    // Looked up again: the texture loads above may have changed the cache.
    if (BundleCache* entry = _cache->FindBundle(bundleName); entry && live) entry->liveObjects[key] = live;
    return live;
}

std::shared_ptr<engine::Object> DeviceAssetLoader::LoadAsset(const std::string& assetPath, engine::AssetType type) {
    if (AssetCache* hit = _cache->FindAsset(assetPath)) {
        // A cached result is returned even when it is null. Only a result marked bundleMissing is
        // dropped, and only when all its bundles are on disk, so a load that keeps failing does
        // not reopen bundles on each call.
        if (!hit->bundleMissing || !BundlesPresent(assetPath)) {
            hit->UpdateLife();
            return hit->asset;
        }
        // Absent only for want of a bundle that has arrived since.
        _cache->EraseAsset(assetPath);
    }
    auto bundleName = _GetBundleName(assetPath);
    if (!bundleName) return nullptr;
    bool ready = _PrepareAssetBundleWithDependencies(*bundleName);
    engine::Debug::Log("Load assets " + assetPath);
    std::shared_ptr<engine::Object> asset;
    if (ready) {
        // ready means EnsureBundle has just seen an open bundle under this name, so neither the
        // entry nor its bundle is tested for null.
        BundleCache* entry = _cache->FindBundle(*bundleName);
        asset = LiveObject(*bundleName, assetPath, type, entry->bundle->LoadAsset(assetPath, type));
        // Checked after the read, since reading is what can reveal the damage. Clearing ready
        // marks the result bundleMissing, so the asset is loaded again after a new download.
        if (_DropIfDamaged(*bundleName)) ready = false;
    }
    return _cache->PutAsset(assetPath, std::move(asset), !ready).asset;
}

void DeviceAssetLoader::LoadAssetAsync(const std::string& assetPath, AssetCallback callback) {
    if (AssetCache* hit = _cache->FindAsset(assetPath)) {
        if (!hit->bundleMissing || !BundlesPresent(assetPath)) {
            hit->UpdateLife();
            // A copy, because the callback may change the cache and invalidate hit. On this path
            // the callback runs before LoadAssetAsync returns.
            std::shared_ptr<engine::Object> asset = hit->asset;
            if (callback) callback(asset);
            return;
        }
        _cache->EraseAsset(assetPath);
    }
    auto bundleName = _GetBundleName(assetPath);
    if (!bundleName) return;
    if (BundleCache* entry = _cache->FindBundle(*bundleName)) {
        // While a load of the same path is running, the callback joins its list, so several
        // callers share one request and one routine.
        auto running = entry->assetRequestDict.find(assetPath);
        if (running != entry->assetRequestDict.end()) {
            running->second.finishCallback.push_back(std::move(callback));
            return;
        }
    }
    // Tested before a request is recorded. An entry without a routine to finish it would stay in
    // assetRequestDict, and later callers would join a load that never ends.
    if (!CoroutineUtil::Component()) {
        LogUtil::Error("LoadAssetAsync: no routine host to finish the load of " + assetPath);
        return;
    }
    bool ready = _PrepareAssetBundleWithDependencies(*bundleName);
    BundleCache* entry = _cache->FindBundle(*bundleName);
    AssetRequestCache& request = entry->assetRequestDict[assetPath];
    request.assetPath = assetPath;
    // A bundle that did not load gives a load that finishes with nothing.
    request.request = ready ? entry->bundle->LoadAssetAsync(assetPath, engine::AssetType::Any) : nullptr;
    request.finishCallback.push_back(std::move(callback));
    // The routine takes its names by value because it outlives this call, and the flag as a weak
    // pointer so that it does not keep it alive while suspended.
    CoroutineUtil::StartCoroutine(CrLoadAssetDelay(*bundleName, assetPath, request.request, _alive));
}

engine::Routine DeviceAssetLoader::CrLoadAssetDelay(std::string bundleName, std::string assetPath,
                                                    std::shared_ptr<engine::AssetBundleRequest> request,
                                                    std::weak_ptr<bool> alive) {
    // Without a request the routine still waits a frame, so a failed load also reports through the
    // callbacks later and not from within LoadAssetAsync.
    if (request) co_await engine::WaitForOperation(request);
    else co_await engine::NextFrame{};
    // Holding the shared pointer keeps the flag readable in the callback loop below, even if a
    // callback destroys the loader.
    std::shared_ptr<bool> live = alive.lock();
    if (!live || !*live) co_return;  // cleared meanwhile: nothing of this loader may be touched
    std::vector<AssetCallback> callbacks;
    if (BundleCache* entry = _cache->FindBundle(bundleName)) {
        auto it = entry->assetRequestDict.find(assetPath);
        // Comparing the request makes sure the entry belongs to this routine. The callbacks are
        // moved out and the entry erased before any of them runs, so a callback that asks for the
        // same asset cannot alter the list being walked.
        if (it != entry->assetRequestDict.end() && it->second.request == request) {
            callbacks = std::move(it->second.finishCallback);
            entry->assetRequestDict.erase(it);
        }
        entry->liveFrame = DeviceAssetCache::Frame() + DeviceAssetCache::DepLiveFrameLength;
    }
    std::shared_ptr<engine::Object> asset =
        request ? LiveObject(bundleName, assetPath, engine::AssetType::Any, request->asset()) : nullptr;
    // Damage comes first, so the result is stored as bundleMissing even if another load cached
    // this path meanwhile. Otherwise an existing cache entry is kept and only its life renewed,
    // and a new one is marked bundleMissing when there was no request.
    if (request && _DropIfDamaged(bundleName)) _cache->PutAsset(assetPath, asset, true);
    else if (AssetCache* hit = _cache->FindAsset(assetPath)) hit->UpdateLife();
    else _cache->PutAsset(assetPath, asset, !request);
    for (const AssetCallback& callback : callbacks) {
        if (!*live) co_return;  // a callback cleared the loader (AssetsManager.Init)
        if (!callback) continue;
        // An exception from one callback is logged and the remaining callbacks still run.
        try {
            callback(asset);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

// True only if every extra file and every bundle the assets need is in the cache folder. Two empty
// lists give true; one unknown asset path gives false.
bool DeviceAssetLoader::IsAssetsAvailable(const std::vector<std::string>& assetPathArray,
                                          const std::vector<std::string>& extraFileArray) {
    for (const std::string& file : extraFileArray)
        if (!CacheFileExists(file)) return false;
    auto bundles = GetAssetsAllDependencies(assetPathArray);
    if (!bundles) return false;
    for (const std::string& b : *bundles)
        if (!CacheFileExists(b)) return false;
    return true;
}

// Looks only at the index, so it says nothing about files on disk, and unlike _GetBundleName it
// logs no error for an unknown path.
bool DeviceAssetLoader::IsAssetExistInVersion(const std::string& assetPath) {
    return _assetPathToBundleNameDict.count(engine::bundle::LowerAscii(assetPath)) != 0;
}

// Merges the bundle lists without duplicates, in order of first appearance: if one asset needs a
// and c and the next needs b and c, the result is a, c, b. A single unknown path makes the whole
// result nullopt.
std::optional<std::vector<std::string>> DeviceAssetLoader::GetAssetsAllDependencies(
    const std::vector<std::string>& assetPathArray) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const std::string& path : assetPathArray) {
        auto bundles = _GetAllDependentAssetBundles(path);
        if (!bundles) return std::nullopt;
        for (std::string& b : *bundles)
            if (seen.insert(b).second) out.push_back(std::move(b));
    }
    return out;
}

bool DeviceAssetLoader::IsFileExist(const std::string& fileName) { return CacheFileExists(fileName); }

// Only queues the files with the helper; the caches here are untouched. Later loads notice the new
// files through EnsureBundle and BundlesPresent.
std::shared_ptr<FileDownloadHandler> DeviceAssetLoader::DownloadFiles(const std::vector<std::string>& fileNames,
                                                                      std::function<void()> finishCallback,
                                                                      ABReadyCallBack abReadyCallBack) {
    return _downloadHelper->DownloadFiles(fileNames, std::move(finishCallback), std::move(abReadyCallBack));
}

void DeviceAssetLoader::SetLongTermAliveBundles(const std::vector<std::string>& bundles) {
    _cache->SetLongTermAliveBundles(bundles);
}

void DeviceAssetLoader::Clear() {
    *_alive = false;
    _downloadHelper->Clear();
    _cache->Clear();
}

// Drops the helper's callbacks first and then does a full Clear, so the cached assets and bundles
// go as well.
void DeviceAssetLoader::ClearAllCallbacks() {
    _downloadHelper->ClearAllCallbacks();
    Clear();
}

void DeviceAssetLoader::ClearAssetCache() { _cache->ClearAssetCache(); }

void DeviceAssetLoader::ClearBundleCache() { _cache->ClearBundleCache(); }

}  // namespace Corvina
