#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/content/WebTexture.h"
#include "platform/core/Routine.h"

namespace Corvina::WebDownloadImage {

// Where a URL's picture is read from: the web image cache file when it existed at
// the last look, else the network.
struct FileCacheInfo {
    std::string url;
    bool hasLocalCache = false;  // the cache file existed when the entry was last generated
    std::string uri;             // "file:///" + the cache file path, or the URL itself

    // Looks at the cache file again and sets hasLocalCache and uri from it.
    void Generate();
    // The cache file path of url.
    std::string LocalFilePath() const;
};

// Fetches the pictures of WebTexture slots through the web image cache ("webimage"
// in the persistent data folder, shared with WebImageDownloader) and hands each to
// RuntimeTextureCompression. Every try has a time-out; failures reach the caller as
// a null texture. Main thread only.
class WebTextureDownloader {
public:
    // Seconds one request may take.
    static constexpr int kTryTimeoutSeconds = 30;

    static std::string LocalFolder();
    // Starts the download of slot's URL on the slot's component. Nothing for an empty
    // URL; callback gets null at once when the component is missing, inactive or disabled.
    static void DownloadTexture(const std::shared_ptr<Tex2DInfo>& slot, WebTexture::Callback callback);
    // One entry per URL ever asked for, in the order first asked.
    static const std::vector<std::shared_ptr<FileCacheInfo>>& fileCacheInfos() { return s_fileCacheInfos; }
    // Forgets the entries (tests).
    static void ResetForTests() { s_fileCacheInfos.clear(); }

private:
    static std::shared_ptr<FileCacheInfo> EntryFor(const std::string& url);
    static engine::Routine _DownloadImage(std::shared_ptr<Tex2DInfo> slot, std::shared_ptr<FileCacheInfo> entry,
                                          WebTexture::Callback callback);

    static std::vector<std::shared_ptr<FileCacheInfo>> s_fileCacheInfos;
};

}  // namespace Corvina::WebDownloadImage
