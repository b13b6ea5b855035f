#pragma once

namespace lua {
class Registry;
}

namespace engine {
// Exposes the asset layer's classes (loaded prefabs) to Lua.
void RegisterAssetsLua(lua::Registry& r);
}  // namespace engine
