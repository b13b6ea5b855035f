#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of host/content.
void RegisterHostContentLua(lua::Registry& r);

}  // namespace Corvina
