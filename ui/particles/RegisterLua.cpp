/*
 * Hands one registry to both particle binding functions, so Lua setup needs one call for this
 * folder.
 */
#include "ui/particles/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeShaderParticleSystem(lua::Registry& r);
void ExposeUIParticleSystem(lua::Registry& r);

void RegisterUiParticlesLua(lua::Registry& r) {
    ExposeShaderParticleSystem(r);
    ExposeUIParticleSystem(r);
}

}  // namespace Corvina
