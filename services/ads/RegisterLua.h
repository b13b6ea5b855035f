#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/ads.
void RegisterAdsLua(lua::Registry& r);
void ExposeAdsAdapter(lua::Registry& r);

}  // namespace Corvina
