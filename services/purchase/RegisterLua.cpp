/*
 * Hands the registry first to the store SDK's registration, then to the purchase manager's.
 */
#include "services/purchase/RegisterLua.h"

#include "platform/lua/Registry.h"
#include "platform/sdk/store/RegisterLua.h"

namespace Corvina {

void RegisterPurchaseLua(lua::Registry& r) {
    sdk::store::RegisterStoreLua(r);
    ExposePurchaseMgr(r);
}

}  // namespace Corvina
