/*
 * Forwards the registration of the skeletal runtime's Lua bindings to ExposeSkeletonGraphic.
 */
#include "platform/skeleton/RegisterLua.h"

namespace engine::skeleton {

void RegisterSkeletonLua(lua::Registry& r) { ExposeSkeletonGraphic(r); }

}  // namespace engine::skeleton
