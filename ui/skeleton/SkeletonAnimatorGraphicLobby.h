#pragma once
#include "platform/core/GameObject.h"
#include "ui/skeleton/SkeletonAnimatorDriven.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"

namespace Corvina {

// The lobby twin of SkeletonAnimatorGraphic: its controller calls update() (the
// animator's pose, while the object is active in the hierarchy) and lateUpdate().
class SkeletonAnimatorGraphicLobby : public SkeletonAnimatorDriven<SkeletonGraphicLobby> {
public:
    using SkeletonGraphicLobby::update;
    void update() override {
        if (!gameObject()->activeInHierarchy()) return;
        AnimatorStep();
    }
};

}  // namespace Corvina
