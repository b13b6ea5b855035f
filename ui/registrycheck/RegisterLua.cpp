/*
 * Registers the registry checker with Lua by forwarding to ExposeGraphicRegistryChecker.
 */
#include "ui/registrycheck/RegisterLua.h"

namespace Corvina {

void RegisterUiRegistryCheckLua(lua::Registry& r) { ExposeGraphicRegistryChecker(r); }

}  // namespace Corvina
