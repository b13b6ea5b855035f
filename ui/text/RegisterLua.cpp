/*
 * Passes the registry first to the styled text's exposer, then to the letter spacer's.
 */
#include "ui/text/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeStyledTextB(lua::Registry& r);
void ExposeUITextSpacer(lua::Registry& r);

void RegisterUiTextLua(lua::Registry& r) {
    ExposeStyledTextB(r);
    ExposeUITextSpacer(r);
}

}  // namespace Corvina
