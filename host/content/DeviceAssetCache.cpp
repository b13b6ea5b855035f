/*
 * Holds cached assets and bundles in two maps, each entry with the last frame it may live to, and
 * drops expired entries from an endless routine. Renewing a life only writes a new frame number,
 * which the routine compares with the current frame when its walk gets there. The routine suspends
 * in the middle of its walks, so other calls can change both maps between two of its steps.
 */
#include "host/content/DeviceAssetCache.h"

#include "host/content/AssetLoadHistory.h"
#include "host/util/CoroutineUtil.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"

namespace Corvina {

int32_t DeviceAssetCache::Frame() { return static_cast<int32_t>(engine::Time::frameCount()); }

void AssetCache::UpdateLife() {
    // Recorded first so that this load counts too: a path's first load gives 1 × 3600 / 30 = 120
    // frames, not the 60 of a path without loads.
    AssetLoadHistory::RecordLoad(assetPath);
    liveFrame = DeviceAssetCache::Frame() + AssetLoadHistory::GetLiveFrameCount(assetPath);
}

DeviceAssetCache::DeviceAssetCache() { _cacheCo = CoroutineUtil::StartCoroutine(CrUpdateCache()); }

DeviceAssetCache::~DeviceAssetCache() {
    _cacheCo.Stop();
    for (auto& [name, entry] : _bundleCacheDict) UnloadEntry(entry, false);
}

AssetCache* DeviceAssetCache::FindAsset(const std::string& assetPath) {
    auto it = _assetCacheDict.find(assetPath);
    return it == _assetCacheDict.end() ? nullptr : &it->second;
}

AssetCache& DeviceAssetCache::PutAsset(const std::string& assetPath, std::shared_ptr<engine::Object> asset,
                                       bool bundleMissing) {
    auto [it, added] = _assetCacheDict.try_emplace(assetPath, assetPath, asset);
    if (!added) it->second.asset = std::move(asset);
    it->second.bundleMissing = bundleMissing;
    it->second.UpdateLife();
    return it->second;
}

BundleCache* DeviceAssetCache::FindBundle(const std::string& bundleName) {
    auto it = _bundleCacheDict.find(bundleName);
    return it == _bundleCacheDict.end() ? nullptr : &it->second;
}

BundleCache& DeviceAssetCache::PutBundle(const std::string& bundleName, std::shared_ptr<engine::AssetBundle> bundle) {
    // An entry already there is reused and keeps its loads in flight and live objects. A new one
    // has liveFrame 0, which the routine takes as expired, so its life must be set before the
    // routine next runs.
    BundleCache& entry = _bundleCacheDict[bundleName];
    entry.bundleName = bundleName;
    entry.bundle = std::move(bundle);
    return entry;
}

// Sets the life outright, so it can also shorten it. The long-term set wins over isDep but is read
// only here: a changed set affects a cached bundle at its next renewal.
void DeviceAssetCache::UpdateBundleLiveFrame(const std::string& bundleName, bool isDep) {
    BundleCache* entry = FindBundle(bundleName);
    if (!entry) return;
    int32_t life = IsLongTermAlive(bundleName) ? LongTermAliveFrameCount : isDep ? DepLiveFrameLength : NonDepLiveFrameLength;
    entry->liveFrame = Frame() + life;
}

void DeviceAssetCache::SetLongTermAliveBundles(const std::vector<std::string>& bundles) {
    _longTermAliveBundleSet = std::unordered_set<std::string>(bundles.begin(), bundles.end());
}

void DeviceAssetCache::ClearAssetCache() { _assetCacheDict.clear(); }

void DeviceAssetCache::UnloadEntry(BundleCache& entry, bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects)
        for (auto& [key, obj] : entry.liveObjects) engine::Object::Destroy(obj.get());
    entry.liveObjects.clear();
    if (entry.bundle) entry.bundle->Unload(unloadAllLoadedObjects);
}

void DeviceAssetCache::ClearBundleCache() {
    if (_cacheHelperList.size() < _bundleCacheDict.size()) _cacheHelperList.resize(_bundleCacheDict.size());
    size_t n = 0;
    // Names are copied first because erasing inside a walk of the map would invalidate its
    // iterator. The list never shrinks, so only its first n names belong to this call.
    for (auto& [name, entry] : _bundleCacheDict) _cacheHelperList[n++] = name;
    for (size_t i = 0; i < n; ++i) {
        auto it = _bundleCacheDict.find(_cacheHelperList[i]);
        if (it != _bundleCacheDict.end() && it->second.assetRequestDict.empty()) {
            UnloadEntry(it->second, false);
            _bundleCacheDict.erase(it);
        }
    }
}

// Loads in flight don't hold a bundle back here, unlike in ClearBundleCache. The routine is
// started only in the constructor, so nothing expires by itself afterwards.
void DeviceAssetCache::Clear() {
    _cacheCo.Stop();
    for (auto& [name, entry] : _bundleCacheDict) UnloadEntry(entry, true);
    _bundleCacheDict.clear();
}

engine::Routine DeviceAssetCache::CrUpdateCache() {
    for (;;) {
        bool dropped = false;
        if (!_assetCacheDict.empty()) {
            // Walks a copy of the keys and looks each one up again, since entries can come and go
            // while the routine is suspended.
            std::vector<std::string> paths;
            paths.reserve(_assetCacheDict.size());
            for (const auto& [path, entry] : _assetCacheDict) paths.push_back(path);
            int counted = 0;
            for (const std::string& path : paths) {
                auto it = _assetCacheDict.find(path);
                if (it == _assetCacheDict.end()) continue;
                // The object is left to the engine's unload of unreferenced assets.
                if (it->second.liveFrame < Frame()) {
                    _assetCacheDict.erase(it);
                    dropped = true;
                }
                if (++counted % 6 == 0) co_await engine::NextFrame{};
            }
        }
        float now = static_cast<float>(engine::Time::realtimeSinceStartup());
        if (dropped && now - _lastGcTime > GcInterval) {
            _lastGcTime = now;
            co_await engine::WaitForOperation(engine::Resources::UnloadUnusedAssets());
        }
        if (_bundleCacheDict.empty()) {
            co_await engine::NextFrame{};
        } else {
            std::vector<std::string> names;
            names.reserve(_bundleCacheDict.size());
            for (const auto& [name, entry] : _bundleCacheDict) names.push_back(name);
            int walked = 0;
            for (const std::string& name : names) {
                auto it = _bundleCacheDict.find(name);
                // A life is over only once its frame is past: with liveFrame 60 the bundle stays
                // through frame 60 and may go from 61.
                if (it != _bundleCacheDict.end() && it->second.liveFrame < Frame() && it->second.assetRequestDict.empty()) {
                    UnloadEntry(it->second, false);
                    _bundleCacheDict.erase(it);
                }
                if (++walked % 3 == 0) co_await engine::NextFrame{};
            }
            co_await engine::NextFrame{};
        }
        AssetLoadHistory::Refresh();
        // Every pass suspends at least twice, so the endless loop can't block a frame. With 5
        // bundles and no assets it suspends three times: after the third name, after the walk and
        // here.
        co_await engine::NextFrame{};
    }
}

}  // namespace Corvina
