#include "platform/events/PointerEventData.h"
#include "platform/lua/Registry.h"
#include "ui/layout/RegisterLua.h"
#include "ui/layout/UIButtonAnim.h"

namespace Corvina {

void ExposeUIButtonAnim(lua::Registry& r) {
    using B = UIButtonAnim;
    using engine::events::BaseEventData;
    using engine::events::PointerEventData;
    // Without event data a call takes a plain left-button one.
    auto pointer = [](void (B::*op)(PointerEventData&)) {
        return [op](B& b, PointerEventData* d) {
            PointerEventData fallback;
            (b.*op)(d ? *d : fallback);
        };
    };
    r.Class<B, engine::ui::Selectable>("UIButtonAnim")
        .SerializedField("clickScale", &B::clickScale)
        .SerializedField("targetTrans", &B::targetTrans)
        .Property("onClick", [](B& b) { return b.onClick(); })
        .Property("m_OnClick", [](B& b) { return b.onClick(); })
        .Method("OnPointerClick", pointer(&B::OnPointerClick))
        .Method("OnPointerDown", pointer(&B::OnPointerDown))
        .Method("OnPointerUp", pointer(&B::OnPointerUp))
        .Method("OnSubmit", [](B& b, BaseEventData* d) {
            BaseEventData fallback;
            b.OnSubmit(d ? *d : fallback);
        })
        .Method("IsValid", &B::IsValid);
}

}  // namespace Corvina
