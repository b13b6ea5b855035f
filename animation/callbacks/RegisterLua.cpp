/*
 * Connects the callback classes to controllers and Lua.
 */
#include "animation/callbacks/RegisterLua.h"

#include "animation/callbacks/CommonStateMachineBehaviour.h"

namespace Corvina {

void RegisterAnimationCallbacksLua(lua::Registry& r) {
    // The factory makes a new object per call, so instances do not share their cached
    // AnimationBehaviour lookup.
    engine::StateMachineBehaviour::RegisterClass(CommonStateMachineBehaviour::kClassName,
                                                 [] { return std::make_shared<CommonStateMachineBehaviour>(); });
    ExposeAnimationBehaviour(r);
    ExposeDialogAnim(r);
    ExposeAnimationTransmitor(r);
}

}  // namespace Corvina
