/*
 * Forwards the module's Lua registration to ExposeSkeletonGraphicLobby, which registers the
 * classes.
 */
#include "ui/skeleton/RegisterLua.h"

namespace Corvina {

void RegisterUiSkeletonLua(lua::Registry& r) { ExposeSkeletonGraphicLobby(r); }

}  // namespace Corvina
