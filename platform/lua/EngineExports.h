#pragma once

namespace lua {
class Registry;
// Exposes the engine types the scripts use under "Engine".
void RegisterEngineLua(Registry& r);
}  // namespace lua
