/*
 * Turns a slot's URL into a texture: reads the cache file or the network, decodes the bytes and
 * compresses the result for the slot. DownloadTexture looks up the URL's entry, which names the
 * source to read, and starts _DownloadImage as a coroutine on the slot's component. The entries
 * are shared by all downloads and generated again when a cache file is written or found missing.
 */
#include "host/content/WebTextureDownloader.h"

#include <filesystem>
#include <system_error>

#include "host/content/RuntimeTextureCompression.h"
#include "host/content/WebImageDownloader.h"
#include "host/util/LogUtil.h"
#include "host/util/UrlForLog.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/GameObject.h"
#include "platform/net/WebRequest.h"

namespace Corvina::WebDownloadImage {

namespace fs = std::filesystem;

std::vector<std::shared_ptr<FileCacheInfo>> WebTextureDownloader::s_fileCacheInfos;

namespace {

std::string FileUri(const std::string& path) { return "file:///" + (path.starts_with('/') ? path.substr(1) : path); }

void Fail(const std::string& url, const std::string& why, const WebTexture::Callback& callback) {
    LogUtil::Error("web texture " + UrlForLog(url) + ": " + why);
    if (callback) callback(nullptr);
}

}  // namespace

std::string FileCacheInfo::LocalFilePath() const {
    return (fs::path(WebTextureDownloader::LocalFolder()) / WebImageDownloader::CacheFileName(url)).string();
}

void FileCacheInfo::Generate() {
    std::error_code ec;
    const std::string path = LocalFilePath();
    // With an error code the check returns false instead of throwing, so an unreadable path means
    // the network.
    hasLocalCache = fs::is_regular_file(path, ec);
    uri = hasLocalCache ? FileUri(path) : url;
}

std::string WebTextureDownloader::LocalFolder() { return WebImageDownloader::LocalFolder(); }

std::shared_ptr<FileCacheInfo> WebTextureDownloader::EntryFor(const std::string& url) {
    for (auto& e : s_fileCacheInfos)
        if (e->url == url) {
            // A cache file removed since (ClearAllLocalCache) would fail every later download.
            std::error_code ec;
            // Only the loss of a file is noticed here; an entry without one is generated again by
            // the download that writes it.
            if (e->hasLocalCache && !fs::is_regular_file(e->LocalFilePath(), ec)) e->Generate();
            return e;
        }
    auto e = std::make_shared<FileCacheInfo>();
    e->url = url;
    e->Generate();
    s_fileCacheInfos.push_back(e);
    return e;
}

void WebTextureDownloader::DownloadTexture(const std::shared_ptr<Tex2DInfo>& slot, WebTexture::Callback callback) {
    if (!slot || slot->url.empty()) return;
    auto entry = EntryFor(slot->url);
    engine::Behaviour* owner = slot->coObj.get();
    if (!owner || !owner->isActiveAndEnabled()) {
        // Let go before the callback runs, since that may already start another download on the
        // slot.
        slot->coObj = nullptr;
        Fail(slot->url, "the component to run the download is missing or inactive", callback);
        return;
    }
    slot->co = owner->StartCoroutine(_DownloadImage(slot, entry, std::move(callback)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it.
engine::Routine WebTextureDownloader::_DownloadImage(std::shared_ptr<Tex2DInfo> slot, std::shared_ptr<FileCacheInfo> entry,
                                                     WebTexture::Callback callback) {
    const std::string url = entry->url;
    std::shared_ptr<engine::Texture2D> source;
    std::string failure;
    // A second try only when the cache file turned out unusable.
    for (int attempt = 0; attempt < 2 && !source; ++attempt) {
        // Remembered before the wait, during which another download of the same URL may change the
        // shared entry.
        const bool fromCache = entry->hasLocalCache;
        std::shared_ptr<engine::WebRequest> req = engine::WebRequest::Get(entry->uri);
        req->SetTimeout(kTryTimeoutSeconds);
        req->SendWebRequest();
        co_await engine::WaitUntil([r = req.get()] { return r->isDone(); });
        if (req->result() != engine::WebRequest::Result::Success) {
            failure = req->error().empty() ? "request failed" : req->error();
            std::error_code ec;
            // Only a file that vanished since the last look earns a second try, as Generate then
            // points uri at the network. Any other request failure ends the loop.
            if (fromCache && !fs::is_regular_file(entry->LocalFilePath(), ec)) {
                entry->Generate();
                continue;
            }
            break;
        }
        auto* handler = req->downloadHandler();
        auto body = handler ? handler->data() : std::span<const uint8_t>{};
        auto tex = std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false);
        if (!tex->LoadImage(body, true)) {
            failure = "the data is no PNG or JPEG image";
            if (fromCache) {
                LogUtil::Warn("web texture cache: the file of " + UrlForLog(url) + " is no image; downloading it again");
                std::error_code ec;
                // Removed before Generate, which would otherwise find the file again and send the
                // second try to the same bad data.
                fs::remove(entry->LocalFilePath(), ec);
                entry->Generate();
                continue;
            }
            break;
        }
        // Stored only after decoding succeeded, so a reply that is no picture does not enter the
        // cache.
        if (!fromCache) {
            std::error_code ec;
            fs::create_directories(LocalFolder(), ec);
            std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
            if (ec || !engine::WriteFileAtomic(entry->LocalFilePath(), bytes, false))
                LogUtil::Warn("web texture cache: cannot write the file of " + UrlForLog(url));
            entry->Generate();
        }
        source = std::move(tex);
    }
    // Cleared before the callback, which may start a new download on this slot.
    slot->co = {};
    slot->coObj = nullptr;
    if (!source) {
        Fail(url, failure, callback);
        co_return;
    }
    const auto f = source->format();
    // The format decides, not the pixels: an opaque picture held as RGBA32 still counts as having
    // alpha.
    const bool isAlpha = f == engine::TextureFormat::RGBA32 || f == engine::TextureFormat::ARGB32;
    auto result = RuntimeTextureCompression::Compress(source, isAlpha, slot.get());
    // True only for the slot's own texture; a picture that came back uncompressed is not shared
    // through AddURLRef.
    slot->loaded = result && result == slot->tex2D;
    if (callback) callback(result);
    // The source goes only after the callback, and stays when it is itself the result.
    if (result != source) engine::Object::Destroy(source.get());
}

}  // namespace Corvina::WebDownloadImage
