/*
 * Hands the registry on to ExposePinBallDataManager, the single registration made here.
 */
#include "pinball/store/RegisterLua.h"

#include "pinball/store/PinBallDataManager.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterPinballLua(lua::Registry& r) { ExposePinBallDataManager(r); }

}  // namespace Corvina
