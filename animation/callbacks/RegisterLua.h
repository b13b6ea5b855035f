#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the animation callback bridge (AnimationEventType, AnimationBehaviourBase,
// AnimationBehaviour, DialogAnim, EventBaseEx; AnimationTransmitor for prefabs to
// build) and makes CommonStateMachineBehaviour
// known to controller descriptions. Call once per process, before controllers load.
void RegisterAnimationCallbacksLua(lua::Registry& r);

void ExposeAnimationBehaviour(lua::Registry& r);
void ExposeDialogAnim(lua::Registry& r);
void ExposeAnimationTransmitor(lua::Registry& r);

}  // namespace Corvina
