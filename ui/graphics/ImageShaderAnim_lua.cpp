/*
 * Exposes the animated graphic to Lua, with setters that also mark what must be rebuilt, so a
 * script sees its change without a separate call.
 */
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/graphics/ImageShaderAnim.h"

namespace Corvina {

void ExposeImageShaderAnim(lua::Registry& r) {
    using G = ImageShaderAnim;
    // Makes a setter from a member pointer: it stores the value, then dirties only the vertices,
    // which is enough because these numbers travel in UV0.
    auto redraw = [](auto member) { return [member](G& g, float v) { g.*member = v, g.SetVerticesDirty(); }; };
    // m_TexAnim dirties everything, since it affects both the alpha texture and the choice between
    // packed and plain quad. multipliedPixelsPerUnit has no setter, and writing
    // m_CachedReferencePixelsPerUnit marks nothing dirty.
    r.Class<G, SpriteGraphicBase>("ImageShaderAnim")
        .Property("m_TexAnim", [](G& g) { return g.m_TexAnim.get(); },
                  [](G& g, engine::Sprite* s) { g.m_TexAnim = engine::SharedFrom(s), g.SetAllDirty(); })
        .Property("m_IndexInTex", [](G& g) { return g.m_IndexInTex; }, redraw(&G::m_IndexInTex))
        .Property("m_DurationAnimator", [](G& g) { return g.m_DurationAnimator; }, redraw(&G::m_DurationAnimator))
        .Property("m_DurationSN", [](G& g) { return g.m_DurationSN; }, redraw(&G::m_DurationSN))
        .Property("m_SNDelay", [](G& g) { return g.m_SNDelay; }, redraw(&G::m_SNDelay))
        .Property("pixelsPerUnitMultiplier", &G::pixelsPerUnitMultiplier, &G::set_pixelsPerUnitMultiplier)
        .Property("multipliedPixelsPerUnit", &G::multipliedPixelsPerUnit)
        .Property("m_PixelsPerUnitMultiplier", [](G& g) { return g.m_PixelsPerUnitMultiplier; },
                  [](G& g, float v) { g.m_PixelsPerUnitMultiplier = v, g.SetVerticesDirty(); })
        .Property("m_CachedReferencePixelsPerUnit", [](G& g) { return g.m_CachedReferencePixelsPerUnit; },
                  [](G& g, float v) { g.m_CachedReferencePixelsPerUnit = v; });
}

}  // namespace Corvina
