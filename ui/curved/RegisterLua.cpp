/*
 * Registers both curved UI classes in the given Lua registry through two functions defined
 * elsewhere.
 */
#include "ui/curved/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeUIImageCurved(lua::Registry& r);
void ExposeUICurve2DItem(lua::Registry& r);

void RegisterUiCurvedLua(lua::Registry& r) {
    ExposeUIImageCurved(r);
    ExposeUICurve2DItem(r);
}

}  // namespace Corvina
