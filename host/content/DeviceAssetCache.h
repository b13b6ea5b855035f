#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/content/IAssetLoader.h"
#include "platform/core/Routine.h"

namespace engine {
class AssetBundle;
class AssetBundleRequest;
class Object;
}  // namespace engine

namespace Corvina {

// One cached asset (possibly a cached "absent").
class AssetCache {
public:
    AssetCache(std::string path, std::shared_ptr<engine::Object> obj) : assetPath(std::move(path)), asset(std::move(obj)) {}
    // Counts a load in the history and lives count × 120 frames from now.
    void UpdateLife();

    std::string assetPath;
    std::shared_ptr<engine::Object> asset;  // null: the load found nothing
    int32_t liveFrame = 0;                  // frame after which the entry may be dropped
    bool bundleMissing = false;             // absent because a bundle it needs did not load
};

// An asynchronous load still running from a bundle, with everyone waiting for it.
class AssetRequestCache {
public:
    std::string assetPath;
    std::shared_ptr<engine::AssetBundleRequest> request;  // null when the bundle did not load
    std::vector<AssetCallback> finishCallback;            // callers combined, in call order
};

// One cached bundle (possibly one whose file did not load).
class BundleCache {
public:
    std::string bundleName;
    std::shared_ptr<engine::AssetBundle> bundle;  // null: loading the file failed
    int32_t liveFrame = 0;
    std::unordered_map<std::string, AssetRequestCache> assetRequestDict;  // loads in flight, by path
    // Objects built from this bundle's assets (textures, sprites...), by lower-case
    // path and type: they live as long as the bundle, like the stored ones.
    std::unordered_map<std::string, std::shared_ptr<engine::Object>> liveObjects;
};

// The device loader's caches of assets and bundles, whose entries live for a number
// of frames, and the routine that drops what has run out. Main thread only.
class DeviceAssetCache {
public:
    static constexpr int32_t LongTermAliveFrameCount = 216000;
    static constexpr int32_t DepLiveFrameLength = 70;
    static constexpr int32_t NonDepLiveFrameLength = 60;
    static constexpr double GcInterval = 90.0;  // seconds of real time between engine unloads

    // Starts the periodic routine on the global routine host.
    DeviceAssetCache();
    DeviceAssetCache(const DeviceAssetCache&) = delete;
    DeviceAssetCache& operator=(const DeviceAssetCache&) = delete;
    // Stops the routine and unloads the bundles still cached, keeping their objects.
    ~DeviceAssetCache();

    // The entry for exactly this path, or null. Valid until the entry is dropped.
    AssetCache* FindAsset(const std::string& assetPath);
    // Enters (or replaces) the entry for assetPath with a fresh life.
    AssetCache& PutAsset(const std::string& assetPath, std::shared_ptr<engine::Object> asset, bool bundleMissing);
    // Drops the entry for exactly this path, if any.
    void EraseAsset(const std::string& assetPath) { _assetCacheDict.erase(assetPath); }

    // The entry for exactly this bundle name, or null. Valid until the entry is dropped.
    BundleCache* FindBundle(const std::string& bundleName);
    // Enters the bundle (null when its file did not load) with no life yet.
    BundleCache& PutBundle(const std::string& bundleName, std::shared_ptr<engine::AssetBundle> bundle);
    // Renews a cached bundle's life: long-term, dependency or requested.
    void UpdateBundleLiveFrame(const std::string& bundleName, bool isDep);

    // Replaces the long-term set by exactly these names.
    void SetLongTermAliveBundles(const std::vector<std::string>& bundles);
    // Empties the asset cache; the objects are not unloaded.
    void ClearAssetCache();
    // Unloads (keeping objects) and drops every bundle without a load in flight.
    void ClearBundleCache();
    // Stops the routine, unloads every bundle together with its objects and empties
    // the bundle cache. The asset cache keeps its (now destroyed) objects.
    void Clear();

    // Observers (tests, diagnostics).
    size_t AssetCount() const { return _assetCacheDict.size(); }
    size_t BundleCount() const { return _bundleCacheDict.size(); }
    bool IsLongTermAlive(const std::string& bundleName) const { return _longTermAliveBundleSet.count(bundleName) != 0; }
    // The current frame as lives count it.
    static int32_t Frame();

private:
    engine::Routine CrUpdateCache();
    static void UnloadEntry(BundleCache& entry, bool unloadAllLoadedObjects);

    std::unordered_map<std::string, AssetCache> _assetCacheDict;    // exact paths
    std::unordered_map<std::string, BundleCache> _bundleCacheDict;  // exact names
    std::unordered_set<std::string> _longTermAliveBundleSet;
    engine::RoutineHandle _cacheCo;
    std::vector<std::string> _cacheHelperList = std::vector<std::string>(16);  // reused by ClearBundleCache
    float _lastGcTime = 0;  // real time the cache last started the engine's unload of unused assets
};

}  // namespace Corvina
