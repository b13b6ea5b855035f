#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/sound.
void RegisterSoundLua(lua::Registry& r);
void ExposeSoundBankUtil(lua::Registry& r);

}  // namespace Corvina
