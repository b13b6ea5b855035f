#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the animation controllers: UpdateCollections, AnimationCtrllerBase,
// AnimationCtrller.
void RegisterAnimationControllersLua(lua::Registry& r);

void ExposeAnimationControllers(lua::Registry& r);

}  // namespace Corvina
