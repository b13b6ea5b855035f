#pragma once

namespace lua { class Registry; }

namespace engine {

// Exposes the animator, its controller and clip assets, clip events and the legacy
// animation under "Engine" (Engine.Animator, Engine.Animation, ...).
void ExposeAnimator(lua::Registry& r);

}  // namespace engine
