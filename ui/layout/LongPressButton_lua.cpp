/*
 * Exposes LongPressButton to Lua with its settings, its two events and its read-only press state.
 * The four pointer handlers are raw methods that go through CallPointer, which unpacks the Lua
 * stack itself and so can accept a destroyed button or a call without event data.
 */
#include "platform/events/PointerEventData.h"
#include "platform/lua/LuaListener.h"
#include "platform/lua/Registry.h"
#include "ui/layout/LongPressButton.h"
#include "ui/layout/RegisterLua.h"

namespace Corvina {

namespace {
using PointerOp = void (LongPressButton::*)(engine::events::PointerEventData&);

// A pointer call from Lua; on a destroyed button it does nothing (a release that
// comes after the screen closed), and without event data it takes a plain one.
template <PointerOp op>
int CallPointer(lua_State* L, int first) {
    // The button sits on the stack just below the first argument, hence first - 1.
    LongPressButton* self = lua::Convert<LongPressButton*>::Get(L, first - 1);
    if (!self) return 0;
    engine::events::PointerEventData* given =
        lua_isnoneornil(L, first) ? nullptr : lua::Convert<engine::events::PointerEventData*>::Get(L, first);
    engine::events::PointerEventData fallback;
    (self->*op)(given ? *given : fallback);
    return 0;
}
}  // namespace

void ExposeLongPressButton(lua::Registry& r) {
    using B = LongPressButton;
    // Both events are returned as shared pointers, so a script that holds one shares its
    // ownership.
    r.Class<B, engine::ui::Selectable>("LongPressButton")
        .SerializedField("durationThreshold", &B::durationThreshold)
        .SerializedField("useUnscaledTime", &B::useUnscaledTime)
        .Property("onLongPress", [](B& b) { return b.onLongPress(); })
        .Property("onClick", [](B& b) { return b.onClick(); })
        .Property("isPointerDown", &B::isPointerDown)
        .Property("longPressTriggered", &B::longPressTriggered)
        .Property("timePressStarted", &B::timePressStarted)
        .RawMethod("OnPointerDown", &CallPointer<&B::OnPointerDown>)
        .RawMethod("OnPointerUp", &CallPointer<&B::OnPointerUp>)
        .RawMethod("OnPointerExit", &CallPointer<&B::OnPointerExit>)
        .RawMethod("OnPointerClick", &CallPointer<&B::OnPointerClick>)
        .Method("ClearAllCallBack", &B::ClearAllCallBack);
}

}  // namespace Corvina
