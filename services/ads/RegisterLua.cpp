/*
 * Adds the ads classes to the Lua registry by calling ExposeAdsAdapter.
 */
#include "services/ads/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterAdsLua(lua::Registry& r) { ExposeAdsAdapter(r); }

}  // namespace Corvina
