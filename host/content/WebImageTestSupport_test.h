#pragma once
// Shared by the web image tests: PNG images made in memory, published on the
// loopback content server of a DownloadTestBed.
#include <string>
#include <vector>

#include "host/content/DeviceAssetDownloadHelper_test.h"
#include "host/content/WebImageDownloader.h"
#include "host/util/LogUtil.h"
#include "platform/render/Texture2D.h"

namespace Corvina::testing {

// A w x h PNG of one colour (seed picks it, so different seeds give different files).
inline std::string MakePng(int w, int h, unsigned seed = 1) {
    engine::Texture2D t(w, h, engine::TextureFormat::RGBA32, false);
    std::vector<engine::Color32> px(static_cast<size_t>(w) * h,
                                    engine::Color32(static_cast<uint8_t>(seed * 40), 90, static_cast<uint8_t>(seed), 255));
    t.SetPixels32(px);
    auto bytes = t.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

class WebImageBed : public DownloadTestBed {
public:
    explicit WebImageBed(const std::string& name) : DownloadTestBed(name) {
        WebImageDownloader::ResetForTests();
        LogUtil::enableLog = true;
    }
    ~WebImageBed() {
        LogUtil::enableLog = false;
        WebImageDownloader::ResetForTests();
    }
    // Serves bytes; returns the URL.
    std::string Serve(const std::string& name, const std::string& bytes) {
        Publish(name, bytes);
        return server().baseUrl() + RemoteUrlPath(name, bytes);
    }
    size_t Hits(const std::string& url) const {
        return Requests(url.substr(server_base_len())).size();
    }
    std::string CacheFile(const std::string& url) const {
        return (dataPath() / "webimage" / Md5Hex(url)).string();
    }

private:
    size_t server_base_len() const { return const_cast<WebImageBed*>(this)->server().baseUrl().size(); }
};

}  // namespace Corvina::testing
