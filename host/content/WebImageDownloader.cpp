/*
 * Loads a picture by URL from a disk cache or the network, decodes it into a texture and calls
 * back. StartDownloadImage picks the coroutine by whether the cache file exists, and a cached file
 * that does not decode leads on to the remote one. Either way the work ends in Finish, with a
 * texture or an error set. Remote downloads of one URL that overlap share a single request through
 * a static map.
 */
#include "host/content/WebImageDownloader.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "host/content/RuntimeTextureCompression.h"
#include "host/util/AppSetting.h"
#include "host/util/LogUtil.h"
#include "host/util/SecurityUtil.h"
#include "host/util/UrlForLog.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Resources.h"
#include "services/analytics/AnalysisMgr.h"

namespace Corvina {

namespace fs = std::filesystem;

std::map<std::string, std::shared_ptr<engine::WebRequest>> WebImageDownloader::s_remoteRequestDict;
// Holds the start time of each request by URL. The first successful download to finish takes the
// entry out and reports it, so others sharing the request report nothing.
std::map<std::string, int64_t> WebImageDownloader::s_remoteRequestTimeDict;
int32_t WebImageDownloader::s_downloadCount = 0;

namespace {

constexpr int32_t kStartsPerUnload = 11;

// Counts in units of 100 nanoseconds, so 1.5 seconds is 15,000,000 ticks. Only differences between
// two values are used.
int64_t UtcTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::span<const uint8_t> Body(const engine::WebRequest& req) {
    auto* h = req.downloadHandler();
    return h ? h->data() : std::span<const uint8_t>{};
}

}  // namespace

std::shared_ptr<WebImageDownloader> WebImageDownloader::Create(std::string url, engine::Behaviour* coObj,
                                                               Callback callback) {
    // Must be owned by a shared_ptr from the start, since StartDownloadImage and Finish call
    // shared_from_this.
    std::shared_ptr<WebImageDownloader> d(new WebImageDownloader());
    d->_url = std::move(url);
    d->_localFileName = CacheFileName(d->_url);
    d->_localFilePath = (fs::path(LocalFolder()) / d->_localFileName).string();
    d->_callback = std::move(callback);
    d->_coObj = coObj;
    return d;
}

std::string WebImageDownloader::LocalFolder() {
    // Read on every use: tests (and a data folder change) move the persistent folder.
    return (fs::path(AppSetting::PersistentDataPath()) / "webimage").string();
}

// Hashing gives a name of fixed length without the slashes and other URL characters that a file
// name cannot hold.
std::string WebImageDownloader::CacheFileName(const std::string& url) { return SecurityUtil::Md5(url); }

void WebImageDownloader::StartDownloadImage() {
    engine::Behaviour* owner = _coObj.get();
    if (_url.empty() || !owner) return;
    std::error_code ec;
    // An error while checking counts as not cached, and the picture is then downloaded.
    bool cached = fs::is_regular_file(_localFilePath, ec);
    auto self = shared_from_this();
    // The coroutine holds self as a parameter, so the downloader outlives a caller that drops it
    // while the routine runs.
    _co = owner->StartCoroutine(cached ? crDownloadLocalImg(self) : crDownloadRemoteImg(self));
    // Starts from cache and network both count; the eleventh resets the counter and unloads unused
    // assets.
    if (++s_downloadCount >= kStartsPerUnload) {
        s_downloadCount = 0;
        engine::Resources::UnloadUnusedAssets();
    }
}

void WebImageDownloader::Stop() {
    // Cleared first, so nothing is called back even when the owner is gone and the routine cannot
    // be stopped here. The request itself is not aborted, as other downloads may be waiting on it.
    _callback = nullptr;
    if (auto* owner = _coObj.get(); owner && _co.IsRunning()) owner->StopCoroutine(_co);
}

std::shared_ptr<engine::Sprite> WebImageDownloader::ToSprite() {
    if (!_texture) return nullptr;
    if (!_sprite) {
        _sprite = engine::Sprite::Create(
            _texture, engine::Rect(0, 0, static_cast<float>(_texture->width()), static_cast<float>(_texture->height())),
            engine::Vector2(0.5f, 0.5f));
    }
    return _sprite;
}

void WebImageDownloader::ClearLocalCache(const std::string& url) {
    std::error_code ec;
    // A file that does not exist is no error for remove, so clearing an uncached URL logs nothing.
    fs::remove(fs::path(LocalFolder()) / CacheFileName(url), ec);
    if (ec) LogUtil::Warn("web image cache: cannot remove the file of " + UrlForLog(url) + ": " + ec.message());
}

void WebImageDownloader::ClearAllLocalCache() {
    std::error_code ec;
    fs::remove_all(LocalFolder(), ec);
    if (ec) LogUtil::Warn("web image cache: cannot remove the folder: " + ec.message());
}

void WebImageDownloader::ResetForTests() {
    s_remoteRequestDict.clear();
    s_remoteRequestTimeDict.clear();
    s_downloadCount = 0;
}

bool WebImageDownloader::GetTex2DFromBuffer(std::span<const uint8_t> body) {
    auto tex = std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false);
    if (!tex->LoadImage(body)) return false;
    // Set only after decoding succeeds, so a failure leaves _texture as it was. DefaultCompress
    // drops the CPU copy, so the pixels cannot be read back later.
    _texture = WebDownloadImage::RuntimeTextureCompression::DefaultCompress(tex);
    return true;
}

void WebImageDownloader::Finish() {
    // Set before the callback runs, so that code called from it already sees the download as done.
    _done = true;
    // The callback may drop the last other reference to this downloader.
    auto keep = shared_from_this();
    // Calls a copy, because the callback may call Stop, which clears _callback while it is still
    // running.
    if (auto cb = _callback) cb();
}

engine::Routine WebImageDownloader::crDownloadRemoteImg(std::shared_ptr<WebImageDownloader> self) {
    const std::string url = self->_url;
    std::shared_ptr<engine::WebRequest> req;
    // Joins a request already under way for this URL. Each downloader that joins still decodes its
    // own texture from the shared reply.
    if (auto it = s_remoteRequestDict.find(url); it != s_remoteRequestDict.end()) {
        req = it->second;
    } else {
        req = engine::WebRequest::Get(url);
        s_remoteRequestDict[url] = req;
        s_remoteRequestTimeDict[url] = UtcTicks();
        req->SendWebRequest();
    }
    // The awaiter holds a plain pointer: the local keeps the request alive.
    co_await engine::WaitUntil([r = req.get()] { return r->isDone(); });
    // Another waiter may have removed the entry already and a newer request taken its place;
    // comparing with req leaves that one alone.
    if (auto it = s_remoteRequestDict.find(url); it != s_remoteRequestDict.end() && it->second == req)
        s_remoteRequestDict.erase(it);

    if (req->result() != engine::WebRequest::Result::Success) {
        self->_error = req->error().empty() ? "Request failed" : req->error();
        self->Finish();
        co_return;
    }
    // The span only views the handler's bytes, so req has to stay alive until the cache file is
    // written.
    auto body = Body(*req);
    // Only an image enters the cache, so a bad reply is not served from disk later.
    if (!self->GetTex2DFromBuffer(body)) {
        self->_error = "Cannot decode the image";
        self->Finish();
        co_return;
    }
    std::error_code ec;
    fs::create_directories(LocalFolder(), ec);
    std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    // A failed write costs only the cached copy: the texture is decoded by now, and Finish still
    // reports success.
    if (ec || !engine::WriteFileAtomic(self->_localFilePath, bytes, false))
        LogUtil::Warn("web image cache: cannot write " + self->_localFilePath);
    self->Finish();
    if (auto it = s_remoteRequestTimeDict.find(url); it != s_remoteRequestTimeDict.end()) {
        // Measured after Finish, so the time includes decoding, writing the cache and the callback
        // as well as the transfer.
        int64_t elapsed = UtcTicks() - it->second;
        s_remoteRequestTimeDict.erase(it);
        LogUtil::Log("网络图 " + UrlForLog(url) + " 下载花费时间为 " + std::to_string(elapsed));
        AnalysisMgr::Me().TrackWebImageDownloadTime(url, elapsed);
    }
}

engine::Routine WebImageDownloader::crDownloadLocalImg(std::shared_ptr<WebImageDownloader> self) {
    std::string path = self->_localFilePath;
    // The prefix already ends in the slash that begins an absolute path, so the path's own is cut:
    // /data/x is appended as data/x.
    auto req = engine::WebRequest::Get("file:///" + (path.starts_with('/') ? path.substr(1) : path));
    req->SendWebRequest();
    co_await engine::WaitUntil([r = req.get()] { return r->isDone(); });
    if (req->result() == engine::WebRequest::Result::Success && self->GetTex2DFromBuffer(Body(*req))) {
        self->Finish();
        co_return;
    }
    if (req->result() == engine::WebRequest::Result::Success) {
        // A broken cache file would fail on every later use: drop it and fetch again.
        LogUtil::Warn("web image cache: " + path + " is no image; downloading " + UrlForLog(self->_url) + " again");
        std::error_code ec;
        fs::remove(path, ec);
        // The remote routine calls Finish itself, so this one returns without a second callback.
        co_await crDownloadRemoteImg(self);
        co_return;
    }
    // Reached when the file could not be read at all: the error is reported, the file stays and
    // nothing is downloaded.
    self->_error = req->error();
    self->Finish();
}

}  // namespace Corvina
