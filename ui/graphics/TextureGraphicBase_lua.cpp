/*
 * Registers TextureGraphicBase with Lua as a MaskableGraphic, once through its accessors and once
 * through two raw fields. The accessor properties go through the class's own setters, while the
 * field setters write the member directly and then call OnFieldWritten themselves.
 */
#include "platform/lua/Registry.h"
#include "ui/graphics/LayoutElement_lua.h"
#include "platform/render/ObjectRef.h"
#include "ui/graphics/TextureGraphicBase.h"

namespace Corvina {

void ExposeTextureGraphicBase(lua::Registry& r) {
    using B = TextureGraphicBase;
    auto c = r.Class<B, engine::ui::MaskableGraphic>("TextureGraphicBase");
    ExposeLayoutAndHitTest(c);
    // Textures arrive from Lua as raw pointers, so both texture setters pass them through
    // SharedFrom before storing them. pixelsPerUnit has a getter only.
    c
        .Property("mainTex", [](B& g) { return g.mainTex(); },
                  [](B& g, engine::Texture2D* t) { g.set_mainTex(engine::SharedFrom(t)); })
        .Property("preserveAspect", &B::preserveAspect, &B::set_preserveAspect)
        .Property("alphaHitTestMinimumThreshold", &B::alphaHitTestMinimumThreshold, &B::set_alphaHitTestMinimumThreshold)
        .Property("eventAlphaThreshold", &B::eventAlphaThreshold, &B::set_eventAlphaThreshold)
        .Property("pixelsPerUnit", &B::pixelsPerUnit)
        .Property("m_MainTex", [](B& g) { return g.m_MainTex.get(); },
                  [](B& g, engine::Texture2D* t) { g.m_MainTex = engine::SharedFrom(t), g.OnFieldWritten(); })
        .Property("m_PreserveAspect", [](B& g) { return g.m_PreserveAspect; },
                  [](B& g, bool v) { g.m_PreserveAspect = v, g.OnFieldWritten(); });
}

}  // namespace Corvina
