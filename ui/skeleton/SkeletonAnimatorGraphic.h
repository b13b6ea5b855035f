#pragma once
#include "platform/skeleton/SkeletonGraphic.h"
#include "ui/skeleton/SkeletonAnimatorDriven.h"

namespace Corvina {

// A skeleton UI graphic posed every frame by the animator on its object (its clips
// name the skeleton's animations); late in the frame the base builds the mesh.
class SkeletonAnimatorGraphic : public SkeletonAnimatorDriven<engine::skeleton::SkeletonGraphic> {
public:
    using SkeletonGraphic::Update;
    // The animator's pose and the bone callbacks, each frame (also when frozen).
    void Update() override { AnimatorStep(); }
};

}  // namespace Corvina
