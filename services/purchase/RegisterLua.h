#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/purchase (and the store types it hands out).
void RegisterPurchaseLua(lua::Registry& r);
void ExposePurchaseMgr(lua::Registry& r);

}  // namespace Corvina
