#pragma once
#include <cstdint>

namespace Corvina {

// What an animation did, as Lua names it when it registers a listener.
enum class AnimationEventType : int32_t { Start = 0, Complete = 1, Leave = 2, Event = 3 };

}  // namespace Corvina
