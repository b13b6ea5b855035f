/*
 * Exposes the texture pool to Lua, with New in two forms for the two ways to create a pool.
 * DownloadURL wraps the script's function in a native callback.
 */
#include "host/content/WebTexture.h"
#include "platform/lua/Registry.h"

namespace Corvina::WebDownloadImage {

void ExposeWebTexture(lua::Registry& r) {
    using T = std::shared_ptr<engine::Texture2D>;
    // The getter of m_size returns a copy, so a script changes the size by assigning a whole
    // Vector2Int. m_tex2Ds has no setter, so the list can't be replaced.
    r.Class<WebTexture>("WebDownloadImage.WebTexture")
        .Static("New", [] { return WebTexture::Create(); })
        .Static("New", [](int w, int h) { return WebTexture::Create(w, h); })
        .Property("m_size", [](WebTexture& t) { return t.m_size; }, [](WebTexture& t, engine::Vector2Int s) { t.m_size = s; })
        .Field("m_reuse", &WebTexture::m_reuse)
        .Property("m_tex2Ds", [](WebTexture& t) { return t.m_tex2Ds(); })
        .Method("AddURLRef", [](WebTexture& t, const std::string& url) { return t.AddURLRef(url); })
        .Method("ReleaseURLRef", [](WebTexture& t, const std::string& url) { t.ReleaseURLRef(url); })
        .Method("AddTexRef", [](WebTexture& t, T tex) { t.AddTexRef(tex); })
        .Method("ReleaseTexRef", [](WebTexture& t, T tex) { t.ReleaseTexRef(tex); })
        .Method("DownloadURL",
                [](WebTexture& t, engine::Behaviour* component, const std::string& url, lua::Function f) {
                    // Stays empty when the script passes no valid function; the downloader tests
                    // the callback before calling it.
                    WebTexture::Callback cb;
                    if (f.valid())
                        cb = [f](const T& tex) {
                            // Checked again because the download can end many frames after the
                            // function was handed over.
                            if (f.valid()) f.Call(tex);
                        };
                    return t.DownloadURL(component, url, std::move(cb));
                })
        .Method("Destroy", [](WebTexture& t) { t.Destroy(); });
}

}  // namespace Corvina::WebDownloadImage
