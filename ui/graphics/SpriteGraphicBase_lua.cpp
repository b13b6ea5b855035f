/*
 * Registers the shared sprite graphic class and its two enums with the Lua registry. Scripts get
 * two routes to the same state. The plain property names call the C++ setters, which compare and
 * clamp, while the m_ names write the serialized fields directly and then, for the fields that
 * affect drawing, call OnFieldWritten. Sprites arrive as raw pointers and pass through SharedFrom
 * before they are stored.
 */
#include "platform/lua/Registry.h"
#include "ui/graphics/LayoutElement_lua.h"
#include "platform/render/ObjectRef.h"
#include "ui/graphics/SpriteGraphicBase.h"

namespace Corvina {

using engine::SharedFrom;
using engine::Sprite;
using B = SpriteGraphicBase;

namespace {
// A serialized field written from a prefab or Lua: stored as is, then redrawn.
template <class V>
auto FieldSetter(V B::*member) {
    // The member pointer is captured by value, so the returned setter does not depend on this
    // call's frame. There is no clamp on this route: writing 7 to m_FillAmount stores 7, while the
    // fillAmount property would store 1.
    return [member](B& g, V v) {
        g.*member = std::move(v);
        // Must follow the store, because the redraw and the atlas tracking have to see the new
        // value.
        g.OnFieldWritten();
    };
}
}  // namespace

void ExposeSpriteGraphicBase(lua::Registry& r) {
    // The numbers are the stored ones, so renumbering an entry would change what saved data means.
    r.Enum<ImageType>("SpriteGraphicBase.Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    r.Enum<FillMethod>("SpriteGraphicBase.FillMethod",
           {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    auto c = r.Class<B, engine::ui::MaskableGraphic>("SpriteGraphicBase");
    ExposeLayoutAndHitTest(c);
    // Reading overrideSprite gives the active sprite, so it falls back to the plain sprite,
    // whereas m_OverrideSprite gives the field itself. The m_AlphaHitTestMinimumThreshold and
    // m_Tracked setters skip OnFieldWritten: the threshold matters to hit tests and not to the
    // mesh, and writing m_Tracked changes the flag without touching a tracking list.
    c
        .Property("sprite", [](B& g) { return g.sprite(); }, [](B& g, Sprite* s) { g.set_sprite(SharedFrom(s)); })
        .Property("overrideSprite", [](B& g) { return g.overrideSprite(); },
                  [](B& g, Sprite* s) { g.set_overrideSprite(SharedFrom(s)); })
        .Property("activeSprite", [](B& g) { return g.activeSprite(); })
        .Property("hasBorder", &B::hasBorder)
        .Property("type", &B::type, &B::set_type)
        .Property("preserveAspect", &B::preserveAspect, &B::set_preserveAspect)
        .Property("fillCenter", &B::fillCenter, &B::set_fillCenter)
        .Property("fillMethod", &B::fillMethod, &B::set_fillMethod)
        .Property("fillAmount", &B::fillAmount, &B::set_fillAmount)
        .Property("fillClockwise", &B::fillClockwise, &B::set_fillClockwise)
        .Property("fillOrigin", &B::fillOrigin, &B::set_fillOrigin)
        .Property("useSpriteMesh", &B::useSpriteMesh, &B::set_useSpriteMesh)
        .Property("alphaHitTestMinimumThreshold", &B::alphaHitTestMinimumThreshold, &B::set_alphaHitTestMinimumThreshold)
        .Property("eventAlphaThreshold", &B::eventAlphaThreshold, &B::set_eventAlphaThreshold)
        .Property("pixelsPerUnit", &B::pixelsPerUnit)
        .Method("SetNativeSize", [](B& g) { g.SetNativeSize(); })
        .Method("OnAfterDeserialize", &B::OnAfterDeserialize)
        .Property("m_Sprite", [](B& g) { return g.m_Sprite.get(); },
                  [](B& g, Sprite* s) { g.m_Sprite = SharedFrom(s), g.OnFieldWritten(); })
        .Property("m_OverrideSprite", [](B& g) { return g.m_OverrideSprite.get(); },
                  [](B& g, Sprite* s) { g.m_OverrideSprite = SharedFrom(s), g.OnFieldWritten(); })
        .Property("m_Type", [](B& g) { return g.m_Type; }, FieldSetter(&B::m_Type))
        .Property("m_PreserveAspect", [](B& g) { return g.m_PreserveAspect; }, FieldSetter(&B::m_PreserveAspect))
        .Property("m_FillCenter", [](B& g) { return g.m_FillCenter; }, FieldSetter(&B::m_FillCenter))
        .Property("m_FillMethod", [](B& g) { return g.m_FillMethod; }, FieldSetter(&B::m_FillMethod))
        .Property("m_FillAmount", [](B& g) { return g.m_FillAmount; }, FieldSetter(&B::m_FillAmount))
        .Property("m_FillClockwise", [](B& g) { return g.m_FillClockwise; }, FieldSetter(&B::m_FillClockwise))
        .Property("m_FillOrigin", [](B& g) { return g.m_FillOrigin; }, FieldSetter(&B::m_FillOrigin))
        .Property("m_AlphaHitTestMinimumThreshold", [](B& g) { return g.m_AlphaHitTestMinimumThreshold; },
                  [](B& g, float v) { g.m_AlphaHitTestMinimumThreshold = v; })
        .Property("m_Tracked", [](B& g) { return g.m_Tracked; }, [](B& g, bool v) { g.m_Tracked = v; })
        .Property("m_UseSpriteMesh", [](B& g) { return g.m_UseSpriteMesh; }, FieldSetter(&B::m_UseSpriteMesh));
}

}  // namespace Corvina
