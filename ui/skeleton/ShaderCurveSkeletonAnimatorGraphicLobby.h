#pragma once
#include "ui/skeleton/ShaderCurveSkeletonBend.h"
#include "ui/skeleton/SkeletonAnimatorGraphicLobby.h"

namespace Corvina {

// The lobby twin of ShaderCurveSkeletonAnimatorGraphic, stepped by its animation controller.
class ShaderCurveSkeletonAnimatorGraphicLobby : public ShaderCurveSkeletonBend<SkeletonAnimatorGraphicLobby> {
public:
    using SkeletonAnimatorGraphicLobby::update;
    void update() override {
        SkeletonAnimatorGraphicLobby::update();
        StepRectSize();
        UpdateMaterialParam();
    }
};

}  // namespace Corvina
