/*
 * Opens a bundle file and turns its entries into objects, either at once or through
 * BackgroundWorker. Both routes look up the entry, check its type, try the loaded_ cache under a
 * lower-cased key, and otherwise decode, create and remember the object. Unload drops the cache
 * and the file, after which lookups find nothing and loads give null.
 */
#include "platform/assets/AssetBundle.h"

#include <filesystem>

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/BackgroundWorker.h"
#include "platform/assets/BundleFile.h"
#include "platform/core/Debug.h"

namespace engine {

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) { return LoadFromFile(path, nullptr); }

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, BundleOpenFailure* failure) {
    std::string why;
    bundle::OpenFailure kind = bundle::OpenFailure::None;
    auto file = bundle::BundleFile::Open(path, &why, &kind);
    // Set on success too, so callers can read it either way. The cast does not translate, so both
    // enums must keep the same numeric values.
    if (failure) *failure = static_cast<BundleOpenFailure>(kind);
    if (!file) {
        Debug::LogError("Unable to open asset bundle " + why);
        return nullptr;
    }
    std::shared_ptr<AssetBundle> b(new AssetBundle());
    b->path_ = path;
    b->file_ = std::move(file);
    b->name = std::filesystem::path(path).filename().string();
    return b;
}

bool AssetBundle::Contains(const std::string& assetPath) const { return file_ && file_->Find(assetPath); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (file_)
        for (const auto& e : file_->entries()) out.push_back(e.path);
    return out;
}

// A destroyed object counts as missing, so the next load decodes it again and Remember replaces
// the stale entry.
std::shared_ptr<Object> AssetBundle::Cached(const std::string& key, AssetType type) const {
    auto it = loaded_.find(key);
    if (it == loaded_.end() || it->second->IsDestroyed()) return nullptr;
    return it->second;
}

void AssetBundle::Remember(const std::string& key, const std::shared_ptr<Object>& obj) {
    if (obj) loaded_[key] = obj;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& assetPath, AssetType type) {
    if (!file_) return nullptr;
    const bundle::Entry* e = file_->Find(assetPath);
    if (!e || (type != AssetType::Any && e->type != type)) return nullptr;
    // Paths that differ only in ASCII case share one cached object.
    std::string key = bundle::LowerAscii(assetPath);
    if (auto obj = Cached(key, type)) return obj;
    auto obj = Create(bundle::DecodeAsset(*file_, *e));
    Remember(key, obj);
    return obj;
}

std::shared_ptr<Object> AssetBundle::Create(bundle::DecodedAsset&& d) {
    // Sticky: one damaged asset marks the bundle, and later good ones do not clear it.
    damaged_ |= d.damaged;
    return bundle::CreateAssetObject(std::move(d));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetPath, AssetType type) {
    auto req = std::make_shared<AssetBundleRequest>();
    const bundle::Entry* e = file_ ? file_->Find(assetPath) : nullptr;
    std::string key = bundle::LowerAscii(assetPath);
    std::shared_ptr<Object> cached = e ? Cached(key, type) : nullptr;
    if (!e || (type != AssetType::Any && e->type != type) || cached) {
        // Nothing to read: completes in the next frame like any other load.
        BackgroundWorker::Get().Run([] {}, [req, cached] { req->Finish(cached); });
        return req;
    }
    auto decoded = std::make_shared<bundle::DecodedAsset>();
    // Holding the file here lets a pending decode finish even if Unload resets file_ meanwhile.
    std::shared_ptr<bundle::BundleFile> file = file_;
    bundle::Entry entry = *e;
    // Weak, so a pending load does not keep the bundle alive. shared_from_this needs the bundle to
    // be owned by a shared_ptr already.
    std::weak_ptr<AssetBundle> self = std::static_pointer_cast<AssetBundle>(shared_from_this());
    // The first callback fills decoded and the second consumes it, so they must run in that order.
    // Only the second touches the bundle and its cache.
    BackgroundWorker::Get().Run([file, entry, decoded] { *decoded = bundle::DecodeAsset(*file, entry); },
                                [req, decoded, self, key] {
                                    auto b = self.lock();
                                    // With the bundle gone or unloaded, the request still
                                    // finishes, with null, so nobody waits on it forever.
                                    if (!b || b->isUnloaded()) return req->Finish(nullptr);
                                    // A synchronous load may have made the object meanwhile.
                                    auto obj = b->Cached(key, AssetType::Any);
                                    if (!obj) {
                                        obj = b->Create(std::move(*decoded));
                                        b->Remember(key, obj);
                                    }
                                    req->Finish(obj);
                                });
    return req;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Destroying has to come before clear(), which forgets the objects. Without the flag they live
    // on for whoever still holds a reference.
    if (unloadAllLoadedObjects)
        for (auto& [k, obj] : loaded_) Object::Destroy(obj.get());
    loaded_.clear();
    file_.reset();
}

}  // namespace engine
