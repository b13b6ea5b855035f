/*
 * Exposes WebImage to Lua under a name that includes its namespace. Of the properties only
 * m_webTexture can be written by a script; the methods pass straight through to C++, with a Lua
 * callback wrapped to receive a texture.
 */
#include "host/content/WebImage.h"
#include "platform/lua/Registry.h"

namespace Corvina::WebDownloadImage {

namespace {
// The callback does nothing once the Lua environment it came from was rebuilt.
WebTexture::Callback FromLua(const lua::Function& f) {
    // An invalid function is turned into an empty callback rather than one that could never call
    // anything.
    if (!f.valid()) return {};
    return [f](const std::shared_ptr<engine::Texture2D>& t) {
        // The wrapper keeps its own copy of f, so it can outlive this call, and checks it on each
        // run.
        if (f.valid()) f.Call(t);
    };
}
}  // namespace

void ExposeWebImage(lua::Registry& r) {
    using T = std::shared_ptr<engine::Texture2D>;
    // GetTex2DAtIndex gets the index just as the script gave it, without a shift for Lua's habit
    // of counting from 1.
    r.Class<WebImage, engine::Behaviour>("WebDownloadImage.WebImage")
        .Property("m_webTexture", [](WebImage& w) { return w.m_webTexture; },
                  [](WebImage& w, std::shared_ptr<WebTexture> t) { w.m_webTexture = std::move(t); })
        .Property("rawImage", [](WebImage& w) { return w.rawImage.get(); })
        .Property("tex2D", [](WebImage& w) { return w.tex2D; })
        .Method("ShowWebImage", [](WebImage& w, const std::string& url) { w.ShowWebImage(url); })
        .Method("SetupDownloadWebImage",
                [](WebImage& w, const std::string& url, lua::Function f) { w.SetupDownloadWebImage(url, FromLua(f)); })
        .Method("AfterDownloadImage", [](WebImage& w, T t) { w.AfterDownloadImage(t); })
        .Method("SetWebTexture", [](WebImage& w, std::shared_ptr<WebTexture> t) { w.SetWebTexture(std::move(t)); })
        .Method("AddWebImage", [](WebImage& w, T t) { w.AddWebImage(t); })
        .Method("ReleaseWebImage", [](WebImage& w, T t) { w.ReleaseWebImage(t); })
        .Method("GetTex2DAtIndex", [](WebImage& w, int i) { return w.GetTex2DAtIndex(i); });
}

}  // namespace Corvina::WebDownloadImage
