/*
 * Registers the effects by calling both expose functions on one registry.
 */
#include "animation/effects/RegisterLua.h"

namespace Corvina {

void RegisterAnimationEffectsLua(lua::Registry& r) {
    ExposePlayingWithCanvas(r);
    ExposeShiningImages(r);
}

}  // namespace Corvina
