#pragma once

namespace lua { class Registry; }

namespace engine::tween {

// Exposes the tween library under "Tween" (the entry Tween.Tweens, the tween
// classes, enumerations, virtual tweens, ease factory, parameters, the extension
// tables) and the tween shortcuts as methods of Engine.Transform. Call once per process.
void RegisterMotionLua(lua::Registry& r);

}  // namespace engine::tween
