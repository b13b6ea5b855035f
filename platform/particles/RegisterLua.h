#pragma once

namespace lua {
class Registry;
}

namespace engine {

// Exposes the particle system, its renderer and its setting records under Engine.
void RegisterParticlesLua(lua::Registry& r);

}  // namespace engine
