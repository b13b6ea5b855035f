/*
 * Passes the registry on to the sound module's single binding function.
 */
#include "services/sound/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterSoundLua(lua::Registry& r) { ExposeSoundBankUtil(r); }

}  // namespace Corvina
