#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of pinball/.
void RegisterPinballLua(lua::Registry& r);

}  // namespace Corvina
