/*
 * Exposes the two UI helpers to Lua as static functions of Corvina.UiUtil, bound directly without
 * wrappers.
 */
#include "host/util/CoreUtils_lua.h"
#include "host/util/UiUtil.h"
#include "platform/core/Transform.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeUiUtil(lua::Registry& r) {
    r.Class<UiUtil>("Corvina.UiUtil")
        .Static("DestroyAllChildren", &UiUtil::DestroyAllChildren)
        .Static("ResetUIObject", &UiUtil::ResetUIObject);
}

}  // namespace Corvina
