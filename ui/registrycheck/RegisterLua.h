#pragma once

namespace lua {
class Registry;
}

namespace Corvina {

// Exposes GraphicRegistryChecker. Call once per process.
void RegisterUiRegistryCheckLua(lua::Registry& r);

void ExposeGraphicRegistryChecker(lua::Registry& r);

}  // namespace Corvina
