/*
 * Binds the sound bank class to Lua as static functions plus helperRoot, a property whose getter
 * reads the handle at the time of access.
 */
#include "platform/lua/Registry.h"
#include "services/sound/RegisterLua.h"
#include "services/sound/SoundBankUtil.h"

namespace Corvina {

void ExposeSoundBankUtil(lua::Registry& r) {
    using S = SoundBankUtil;
    // PostEvent is overloaded, so each of its entries needs a cast to pick the function whose
    // address is taken.
    r.Class<SoundBankUtil>("Corvina.SoundBankUtil")
        .Static("Init", &S::Init)
        .Static("IsInited", &S::IsInited)
        .Static("LoadBank", &S::LoadBank)
        .Static("UnloadBank", &S::UnloadBank)
        // The one-argument form first: a missing target would read as nil.
        .Static("PostEvent", static_cast<void (*)(const std::string&)>(&S::PostEvent))
        .Static("PostEvent", static_cast<void (*)(const std::string&, engine::GameObject*)>(&S::PostEvent))
        .StaticProperty("helperRoot", &S::helperRoot);
}

}  // namespace Corvina
