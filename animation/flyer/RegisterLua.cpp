/*
 * Passes one registry to both flyer binding functions in turn.
 */
#include "animation/flyer/RegisterLua.h"

namespace Corvina {

void RegisterAnimationFlyerLua(lua::Registry& r) {
    ExposeFlyerGenerator(r);
    ExposeMachineSelectEffect(r);
}

}  // namespace Corvina
