#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the skeleton UI graphics: SkeletonGraphicLobby.
void RegisterUiSkeletonLua(lua::Registry& r);

void ExposeSkeletonGraphicLobby(lua::Registry& r);

}  // namespace Corvina
