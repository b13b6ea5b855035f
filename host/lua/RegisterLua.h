#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of host/lua.
void RegisterHostLuaLua(lua::Registry& r);
void ExposeLuaLifeCycles(lua::Registry& r);
void ExposeLuaPanel(lua::Registry& r);

}  // namespace Corvina
