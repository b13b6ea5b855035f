/*
 * Binds the downloader's factory, cache functions, controls and read-only state to Lua. A script
 * calls Create, then StartDownloadImage, and reads the result once its callback ran.
 */
#include <optional>

#include "host/content/WebImageDownloader.h"
#include "platform/lua/Registry.h"

namespace Corvina {

namespace {

// The callback does nothing once the Lua environment it came from was rebuilt.
WebImageDownloader::Callback FromLua(const lua::Function& f) {
    // An invalid function becomes an empty callback, which Create accepts.
    if (!f.valid()) return {};
    return [f] {
        // Checked again on the call, since the environment can go away between Create and the end
        // of the download.
        if (f.valid()) f.Call();
    };
}

}  // namespace

void ExposeWebImageDownloader(lua::Registry& r) {
    using D = WebImageDownloader;
    r.Class<D>("WebImageDownloader")
        .Static("Create",
                [](std::string url, engine::Behaviour* coObj, lua::Function callback) {
                    return D::Create(std::move(url), coObj, FromLua(callback));
                })
        .Static("ClearLocalCache", &D::ClearLocalCache)
        .Static("ClearAllLocalCache", &D::ClearAllLocalCache)
        .StaticProperty("LocalFolder", &D::LocalFolder)
        .Method("StartDownloadImage", &D::StartDownloadImage)
        .Method("Stop", &D::Stop)
        .Method("ToSprite", &D::ToSprite)
        .Property("Texture", [](D& d) { return d.Texture(); })
        .Property("Done", [](D& d) { return d.Done(); })
        .Property("Error", [](D& d) -> std::optional<std::string> {
            // Lua gets nil in place of "", because an empty string counts as true there. While the
            // download runs this is nil too, so nil alone does not mean success.
            if (d.Error().empty()) return std::nullopt;
            return d.Error();
        })
        .Property("Url", [](D& d) { return d.Url(); })
        .Property("LocalFileName", [](D& d) { return d.LocalFileName(); })
        .Property("LocalFilePath", [](D& d) { return d.LocalFilePath(); });
}

}  // namespace Corvina
