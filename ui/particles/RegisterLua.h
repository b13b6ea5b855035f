#pragma once

namespace lua {
class Registry;
}

namespace Corvina {

// Exposes the particle graphics of this folder to Lua.
void RegisterUiParticlesLua(lua::Registry& r);

}  // namespace Corvina
