/*
 * Hands the registry on to ExposeWaveGenerators, where the classes are bound.
 */
#include "animation/wave/RegisterLua.h"

namespace Corvina {

void RegisterAnimationWaveLua(lua::Registry& r) { ExposeWaveGenerators(r); }

}  // namespace Corvina
