#pragma once

namespace lua { class Registry; }

namespace engine {

// Exposes textures, sprites, shaders, materials, render textures and cameras
// under "Engine" (and the Engine.Rect value they use). Call once per process.
void RegisterRenderLua(lua::Registry& r);

}  // namespace engine
