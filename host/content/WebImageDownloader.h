#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace lua { class Registry; }

namespace Corvina {

// Fetches one web image: from the web image cache ("webimage" in the persistent data
// folder, one file per URL named by the URL's MD5) when a copy exists, else from the
// network, writing the body to the cache. Overlapping downloads of one URL share one
// request. One downloader per use; it ends once. Main thread only.
class WebImageDownloader : public std::enable_shared_from_this<WebImageDownloader> {
public:
    using Callback = std::function<void()>;

    // A downloader for url whose routine will run on coObj; callback (may be empty)
    // is called once when the download ended, with or without error. Nothing starts yet.
    static std::shared_ptr<WebImageDownloader> Create(std::string url, engine::Behaviour* coObj, Callback callback);
    WebImageDownloader(const WebImageDownloader&) = delete;
    WebImageDownloader& operator=(const WebImageDownloader&) = delete;

    // Starts the download; does nothing for an empty URL or without a live component.
    void StartDownloadImage();
    // Drops the callback and stops the routine when there is one.
    void Stop();

    // The decoded image; null until loaded.
    const std::shared_ptr<engine::Texture2D>& Texture() const { return _texture; }
    bool Done() const { return _done; }
    // The error text; "" on success or while running.
    const std::string& Error() const { return _error; }
    const std::string& Url() const { return _url; }
    const std::string& LocalFileName() const { return _localFileName; }
    const std::string& LocalFilePath() const { return _localFilePath; }
    // Null while there is no texture; else a sprite over the whole texture (pivot at
    // the centre), made on the first call and returned again afterwards.
    std::shared_ptr<engine::Sprite> ToSprite();

    // The cache folder.
    static std::string LocalFolder();
    // The cache file name for url: 32 lower-case hex digits of its MD5.
    static std::string CacheFileName(const std::string& url);
    // Deletes that URL's cache file when it exists.
    static void ClearLocalCache(const std::string& url);
    // Deletes the cache folder with everything in it when it exists.
    static void ClearAllLocalCache();

    // Downloads started since the last unload of unreferenced assets (0..10).
    static int32_t DownloadCount() { return s_downloadCount; }
    // Forgets requests in flight and the counters (tests).
    static void ResetForTests();

private:
    WebImageDownloader() = default;

    static engine::Routine crDownloadRemoteImg(std::shared_ptr<WebImageDownloader> self);
    static engine::Routine crDownloadLocalImg(std::shared_ptr<WebImageDownloader> self);
    // Decodes the body into _texture; false when it is no image.
    bool GetTex2DFromBuffer(std::span<const uint8_t> body);
    void Finish();

    static std::map<std::string, std::shared_ptr<engine::WebRequest>> s_remoteRequestDict;
    static std::map<std::string, int64_t> s_remoteRequestTimeDict;  // UTC, 100 ns ticks
    static int32_t s_downloadCount;

    std::string _url;
    std::string _localFileName;
    std::string _localFilePath;
    Callback _callback;
    std::shared_ptr<engine::Texture2D> _texture;
    std::shared_ptr<engine::Sprite> _sprite;
    bool _done = false;
    std::string _error;
    engine::Handle<engine::Behaviour> _coObj;  // runs the routine
    engine::RoutineHandle _co;
};

// Exposes the class to Lua.
void ExposeWebImageDownloader(lua::Registry& r);

}  // namespace Corvina
