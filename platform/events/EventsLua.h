#pragma once
// How the event system's value types cross into Lua (copied, as Engine.EventSystems values).
#include "platform/events/RaycastResult.h"
#include "platform/lua/Stack.h"

namespace lua {
template <> struct Convert<engine::events::RaycastResult> : ValueConvert<engine::events::RaycastResult> {};
}  // namespace lua
