#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of host/net.
void RegisterHostNetLua(lua::Registry& r);
void ExposeHttpClient(lua::Registry& r);
void ExposeLinkManager(lua::Registry& r);

}  // namespace Corvina
