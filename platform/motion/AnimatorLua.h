#pragma once
// Clip events and state records travel to Lua as copies.
#include "platform/lua/Stack.h"
#include "platform/motion/AnimationEvent.h"
#include "platform/motion/AnimatorStateInfo.h"

namespace lua {
template <> struct Convert<engine::AnimationEvent> : ValueConvert<engine::AnimationEvent> {};
template <> struct Convert<engine::AnimatorStateInfo> : ValueConvert<engine::AnimatorStateInfo> {};
template <> struct Convert<engine::AnimatorClipInfo> : ValueConvert<engine::AnimatorClipInfo> {};
}  // namespace lua

