#pragma once

namespace lua { class Registry; }

namespace engine::tween {

// Exposes the tween library under "Tween" (the entry Tween.Tweens, the tween
// classes, enumerations, virtual tweens, ease factory, parameters, the extension
// tables), the tween shortcuts as methods of Engine.Transform, and the animator and
// legacy animation under "Engine" (Animator_lua.h). Call once per process.
void RegisterMotionLua(lua::Registry& r);

}  // namespace engine::tween
