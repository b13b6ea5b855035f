/*
 * Hands one registry to the three binding functions declared below, so callers need a single entry
 * point.
 */
#include "ui/mesh/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeImageMesh(lua::Registry& r);
void ExposeImageDice(lua::Registry& r);
void ExposeDicesCtrller(lua::Registry& r);

void RegisterUiMeshLua(lua::Registry& r) {
    ExposeImageMesh(r);
    ExposeImageDice(r);
    ExposeDicesCtrller(r);
}

}  // namespace Corvina
