#pragma once
#include "ui/skeleton/CurveSkeletonBend.h"
#include "ui/skeleton/SkeletonAnimatorGraphicLobby.h"

namespace Corvina {

// The lobby twin of CurveSkeletonAnimatorGraphic, stepped by its animation controller.
class CurveSkeletonAnimatorGraphicLobby : public CurveSkeletonBend<SkeletonAnimatorGraphicLobby> {
public:
    using SkeletonAnimatorGraphicLobby::update;
    void update() override {
        SkeletonAnimatorGraphicLobby::update();
        StepRectSize();
    }
};

}  // namespace Corvina
