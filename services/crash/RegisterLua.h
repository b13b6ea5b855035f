#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/crash.
void RegisterCrashLua(lua::Registry& r);
void ExposeBackCrashAdapter(lua::Registry& r);

}  // namespace Corvina
