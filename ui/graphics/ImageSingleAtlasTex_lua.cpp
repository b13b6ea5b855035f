/*
 * Exposes the atlas slice graphic to Lua, with change notice only where a field affects the mesh.
 */
#include "platform/lua/Registry.h"
#include "ui/graphics/ImageSingleAtlasTex.h"

namespace Corvina {

void ExposeImageSingleAtlasTex(lua::Registry& r) {
    using G = ImageSingleAtlasTex;
    // Writing m_UV calls OnFieldWritten because the quad is built from it. m_Size is merely
    // stored, and takes effect at the next SetNativeSize.
    r.Class<G, TextureGraphicBase>("ImageSingleAtlasTex")
        .Method("SetNativeSize", &G::SetNativeSize)
        .Field("m_SliceName", &G::m_SliceName)
        .Property("m_UV", [](G& g) { return g.m_UV; }, [](G& g, engine::Vector4 v) { g.m_UV = v, g.OnFieldWritten(); })
        .Property("m_Size", [](G& g) { return g.m_Size; }, [](G& g, engine::Vector2Int v) { g.m_Size = v; })
        .Property("_alphaHitTestMinimumThreshold", [](G& g) { return g._alphaHitTestMinimumThreshold; },
                  [](G& g, float v) { g._alphaHitTestMinimumThreshold = v; });
}

}  // namespace Corvina
