#pragma once
// Run records cross into Lua as copied values (Bounce.PinBallResult, Bounce.Hit).
#include "pinball/store/PinBallResult.h"
#include "platform/lua/EngineTypes.h"

namespace lua {
template <> struct Convert<Corvina::PinBallHit> : ValueConvert<Corvina::PinBallHit> {};
template <> struct Convert<Corvina::PinBallResult> : ValueConvert<Corvina::PinBallResult> {};
}  // namespace lua
