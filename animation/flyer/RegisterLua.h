#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes FlyerGenerator and MachineSelectEffect. Call once per process.
void RegisterAnimationFlyerLua(lua::Registry& r);

void ExposeFlyerGenerator(lua::Registry& r);
void ExposeMachineSelectEffect(lua::Registry& r);

}  // namespace Corvina
