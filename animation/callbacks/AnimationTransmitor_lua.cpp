#include "animation/callbacks/AnimationTransmitor.h"
#include "animation/callbacks/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

// Only what prefabs set: the game's Lua does not drive the transmitor itself.
void ExposeAnimationTransmitor(lua::Registry& r) {
    r.Class<AnimationTransmitor, engine::Behaviour>("AnimationTransmitor").Field("Animators", &AnimationTransmitor::Animators);
}

}  // namespace Corvina
