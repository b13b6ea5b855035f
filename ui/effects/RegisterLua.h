#pragma once

namespace lua {
class Registry;
}

namespace Corvina {

// Exposes the soft masks and shader effect components, and has the UI extension
// package take its effects' shaders from the asset manager (ShaderUtil.LoadShader).
void RegisterUiEffectsLua(lua::Registry& r);

}  // namespace Corvina
