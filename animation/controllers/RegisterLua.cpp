/*
 * Registration entry point that passes the given Lua registry straight to
 * ExposeAnimationControllers.
 */
#include "animation/controllers/RegisterLua.h"

namespace Corvina {

void RegisterAnimationControllersLua(lua::Registry& r) { ExposeAnimationControllers(r); }

}  // namespace Corvina
