/*
 * Lets Lua inspect a pool slot: plain fields are bound directly, while the textures and the pool
 * go through getters, the pool's giving null once the pool is gone.
 */
#include "host/content/Tex2DInfo.h"
#include "host/content/WebTexture.h"
#include "platform/lua/Registry.h"

namespace Corvina::WebDownloadImage {

void ExposeTex2DInfo(lua::Registry& r) {
    r.Class<Tex2DInfo>("WebDownloadImage.Tex2DInfo")
        .ReadOnlyField("url", &Tex2DInfo::url)
        .ReadOnlyField("referenceCount", &Tex2DInfo::referenceCount)
        .ReadOnlyField("isUsing", &Tex2DInfo::isUsing)
        .Property("tex2D", [](Tex2DInfo& s) { return s.tex2D; })
        .Property("rt", [](Tex2DInfo& s) { return s.rt; })
        .Property("webTexture", [](Tex2DInfo& s) { return s.webTexture.lock(); });
}

}  // namespace Corvina::WebDownloadImage
