/*
 * Registers the lobby reel with Lua by forwarding to ExposeImageLobbyReel.
 */
#include "ui/reel/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeImageLobbyReel(lua::Registry& r);

void RegisterUiReelLua(lua::Registry& r) { ExposeImageLobbyReel(r); }

}  // namespace Corvina
