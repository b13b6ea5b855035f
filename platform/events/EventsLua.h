#pragma once
// How the event system's types cross into Lua: results copied as values, and
// handler calls made by scripts.
#include "platform/events/BaseEventData.h"
#include "platform/events/PointerEventData.h"
#include "platform/events/RaycastResult.h"
#include "platform/lua/Stack.h"

namespace lua {
template <> struct Convert<engine::events::RaycastResult> : ValueConvert<engine::events::RaycastResult> {};
}  // namespace lua

namespace engine::events {

// A handler operation as a script calls it: with the event data it hands over, or
// with plain data (a left-button pointer event) when it hands none.
template <class C, class D>
auto ScriptEventCall(void (C::*op)(D&)) {
    return [op](C& self, D* given) {
        D fallback;
        (self.*op)(given ? *given : fallback);
    };
}

}  // namespace engine::events
