#pragma once
#include "ui/skeleton/ShaderCurveSkeletonBend.h"
#include "ui/skeleton/SkeletonAnimatorGraphic.h"

namespace Corvina {

// An animator-driven skeleton UI graphic bent by its shader (ShaderCurveSkeletonBend):
// the engine steps it every frame, then it keeps the rect size and writes the bend.
class ShaderCurveSkeletonAnimatorGraphic : public ShaderCurveSkeletonBend<SkeletonAnimatorGraphic> {
public:
    using SkeletonAnimatorGraphic::Update;
    void Update() override {
        SkeletonAnimatorGraphic::Update();
        StepRectSize();
        UpdateMaterialParam();
    }
};

}  // namespace Corvina
