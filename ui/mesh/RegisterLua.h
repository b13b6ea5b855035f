#pragma once

namespace lua {
class Registry;
}

namespace Corvina {
// Exposes the mesh images, the dice and their controller.
void RegisterUiMeshLua(lua::Registry& r);
}  // namespace Corvina
