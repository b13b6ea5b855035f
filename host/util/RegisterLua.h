#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of host/util.
void RegisterHostUtilLua(lua::Registry& r);

void ExposeAppSetting(lua::Registry& r);
void ExposePackageInfo(lua::Registry& r);
void ExposeLogUtil(lua::Registry& r);
void ExposeCoroutineUtil(lua::Registry& r);
void ExposeTimerUtil(lua::Registry& r);

}  // namespace Corvina
