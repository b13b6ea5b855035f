/*
 * Publishes the enum to Lua; the literal numbers repeat the C++ enumerator values and must match
 * them.
 */
#include "host/util/AdjustDirection.h"
#include "host/util/CoreUtils_lua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeAdjustDirection(lua::Registry& r) {
    r.Enum<UI::AdjustDirection>("Corvina.UI.AdjustDirection", {{"Auto", 0}, {"Width", 1}, {"Height", 2}});
}

}  // namespace Corvina
