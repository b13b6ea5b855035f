#pragma once
#include "platform/skeleton/SkeletonGraphicBase.h"

namespace engine::skeleton {

// The skeleton UI graphic: the engine advances its skeleton and animation state every
// frame and late in the frame it builds the skeleton's mesh for the canvas renderer.
//   auto* g = go->AddComponent<SkeletonGraphic>(); g->skeletonDataAsset = asset;
// Main thread only.
class SkeletonGraphic : public SkeletonGraphicBase {
public:
    // The timed step: advances by deltaTime × timeScale and poses the bones.
    virtual void Update(float deltaTime) { StepSkeleton(deltaTime); }

    // The per-frame step: Update(dt) with the frame time, unless frozen.
    void Update() override;
    // A zero-time Update first when none ran since initialisation, then, unless frozen, the mesh.
    void LateUpdate() override;
};

}  // namespace engine::skeleton
