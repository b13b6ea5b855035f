#pragma once
#include "platform/skeleton/SkeletonGraphicBase.h"

namespace Corvina {

// The lobby copy of the skeleton UI graphic: the engine never steps it; its animation
// controller calls update() during the frame and lateUpdate() late in it, so a paused
// lobby entry costs nothing. Main thread only.
class SkeletonGraphicLobby : public engine::skeleton::SkeletonGraphicBase {
public:
    // The per-frame step: update(dt) with the frame time, unless the object is
    // inactive in the hierarchy or frozen.
    virtual void update();
    // The timed step: advances the skeleton by deltaTime × timeScale and poses the bones.
    virtual void update(float deltaTime);
    // The late step: nothing while inactive in the hierarchy; a zero-time update first
    // when none ran since initialisation, then, unless frozen, the mesh build.
    void lateUpdate();
};

}  // namespace Corvina
