#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the skeleton UI graphics: SkeletonGraphicLobby, the animator-driven
// graphics and the curved ones with their lobby twins.
void RegisterUiSkeletonLua(lua::Registry& r);

void ExposeSkeletonGraphicLobby(lua::Registry& r);

}  // namespace Corvina
