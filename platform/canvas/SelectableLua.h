#pragma once
// How a selectable's transition settings cross into Lua (copied, as Engine.UI values).
#include "platform/canvas/Selectable.h"
#include "platform/lua/Stack.h"

namespace lua {
template <> struct Convert<engine::ui::ColorBlock> : ValueConvert<engine::ui::ColorBlock> {};
template <> struct Convert<engine::ui::SpriteState> : ValueConvert<engine::ui::SpriteState> {};
template <> struct Convert<engine::ui::AnimationTriggers> : ValueConvert<engine::ui::AnimationTriggers> {};
}  // namespace lua
