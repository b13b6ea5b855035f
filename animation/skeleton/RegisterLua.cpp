/*
 * Forwards registration to ExposeSkeletonBehaviour, which performs the actual binding.
 */
#include "animation/skeleton/RegisterLua.h"

namespace Corvina {

void RegisterAnimationSkeletonLua(lua::Registry& r) { ExposeSkeletonBehaviour(r); }

}  // namespace Corvina
