#pragma once
#include <string>

#include "platform/canvas/MaskableGraphic.h"

namespace Corvina {

// The lobby copy of the skeleton UI graphic: the engine never steps it; its animation
// controller calls update() during the frame and lateUpdate() late in it, so a paused
// lobby entry costs nothing. Main thread only.
// The skeletal runtime is not wired in yet: without a skeleton the timed step and the
// mesh build do nothing, as for a graphic whose skeleton data is missing.
class SkeletonGraphicLobby : public engine::ui::MaskableGraphic {
public:
    std::string initialSkinName;
    bool initialFlipX = false;
    bool initialFlipY = false;
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1.0f;
    bool freeze = false;
    bool unscaledTime = false;  // step by unscaled instead of scaled frame time
    bool wasUpdatedAfterInit = true;

    // The per-frame step: update(dt) with the frame time, unless the object is
    // inactive in the hierarchy or frozen.
    virtual void update();
    // The timed step: advances the skeleton by deltaTime × timeScale.
    virtual void update(float deltaTime);
    // The late step: a zero-time update first when none ran since initialisation,
    // then, unless frozen, the mesh build.
    void lateUpdate();

    // Whether a skeleton is loaded (nothing steps without one).
    virtual bool HasSkeleton() const { return false; }

protected:
    virtual void BuildSkeletonMesh() {}
};

}  // namespace Corvina
