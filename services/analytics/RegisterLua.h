#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/analytics.
void RegisterAnalyticsLua(lua::Registry& r);
void ExposeAnalysisMgr(lua::Registry& r);
void ExposeEventAnalyticsAdapter(lua::Registry& r);

}  // namespace Corvina
