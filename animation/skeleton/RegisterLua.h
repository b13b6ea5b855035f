#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the skeleton bridge: SkeletonBehaviour and the skeleton UI graphic it serves.
void RegisterAnimationSkeletonLua(lua::Registry& r);

void ExposeSkeletonBehaviour(lua::Registry& r);

}  // namespace Corvina
