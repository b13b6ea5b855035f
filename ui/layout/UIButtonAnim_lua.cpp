/*
 * Registers UIButtonAnim with the Lua registry on top of Selectable, with its serialized fields
 * and the handlers a script may call. The pointer and submit handlers go through ScriptEventCall,
 * while IsValid is bound directly.
 */
#include "platform/events/EventsLua.h"
#include "platform/lua/Registry.h"
#include "ui/layout/RegisterLua.h"
#include "ui/layout/UIButtonAnim.h"

namespace Corvina {

void ExposeUIButtonAnim(lua::Registry& r) {
    using B = UIButtonAnim;
    // onClick and m_OnClick run the same getter, so both names give scripts one event.
    r.Class<B, engine::ui::Selectable>("UIButtonAnim")
        .SerializedField("clickScale", &B::clickScale)
        .SerializedField("targetTrans", &B::targetTrans)
        .Property("onClick", [](B& b) { return b.onClick(); })
        .Property("m_OnClick", [](B& b) { return b.onClick(); })
        .Method("OnPointerClick", engine::events::ScriptEventCall(&B::OnPointerClick))
        .Method("OnPointerDown", engine::events::ScriptEventCall(&B::OnPointerDown))
        .Method("OnPointerUp", engine::events::ScriptEventCall(&B::OnPointerUp))
        .Method("OnSubmit", engine::events::ScriptEventCall(&B::OnSubmit))
        .Method("IsValid", &B::IsValid);
}

}  // namespace Corvina
