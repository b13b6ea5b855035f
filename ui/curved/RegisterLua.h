#pragma once

namespace lua {
class Registry;
}

namespace Corvina {

// Exposes the curved UI pieces to Lua.
void RegisterUiCurvedLua(lua::Registry& r);

}  // namespace Corvina
