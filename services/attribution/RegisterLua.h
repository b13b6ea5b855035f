#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/attribution.
void RegisterAttributionLua(lua::Registry& r);
void ExposeAttributionAdapter(lua::Registry& r);

}  // namespace Corvina
