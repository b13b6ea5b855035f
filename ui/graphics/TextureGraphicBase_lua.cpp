#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/graphics/TextureGraphicBase.h"

namespace Corvina {

void ExposeTextureGraphicBase(lua::Registry& r) {
    using B = TextureGraphicBase;
    r.Class<B, engine::ui::MaskableGraphic>("TextureGraphicBase")
        .Property("mainTex", [](B& g) { return g.mainTex(); },
                  [](B& g, engine::Texture2D* t) { g.set_mainTex(engine::SharedFrom(t)); })
        .Property("preserveAspect", &B::preserveAspect, &B::set_preserveAspect)
        .Property("alphaHitTestMinimumThreshold", &B::alphaHitTestMinimumThreshold, &B::set_alphaHitTestMinimumThreshold)
        .Property("eventAlphaThreshold", &B::eventAlphaThreshold, &B::set_eventAlphaThreshold)
        .Property("pixelsPerUnit", &B::pixelsPerUnit)
        .Property("minWidth", &B::minWidth)
        .Property("preferredWidth", &B::preferredWidth)
        .Property("flexibleWidth", &B::flexibleWidth)
        .Property("minHeight", &B::minHeight)
        .Property("preferredHeight", &B::preferredHeight)
        .Property("flexibleHeight", &B::flexibleHeight)
        .Property("layoutPriority", &B::layoutPriority)
        .Method("IsRaycastLocationValid", [](B& g, engine::Vector2 p) { return g.IsRaycastLocationValid(p, nullptr); })
        .Property("m_MainTex", [](B& g) { return g.m_MainTex.get(); },
                  [](B& g, engine::Texture2D* t) { g.m_MainTex = engine::SharedFrom(t), g.OnFieldWritten(); })
        .Property("m_PreserveAspect", [](B& g) { return g.m_PreserveAspect; },
                  [](B& g, bool v) { g.m_PreserveAspect = v, g.OnFieldWritten(); });
}

}  // namespace Corvina
