#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of host/entry.
void RegisterHostEntryLua(lua::Registry& r);
void ExposeSlotsGameManager(lua::Registry& r);
void ExposeGameInitialView(lua::Registry& r);

}  // namespace Corvina
