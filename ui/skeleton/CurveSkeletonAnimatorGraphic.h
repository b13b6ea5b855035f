#pragma once
#include "ui/skeleton/CurveSkeletonBend.h"
#include "ui/skeleton/SkeletonAnimatorGraphic.h"

namespace Corvina {

// An animator-driven skeleton UI graphic whose vertices are bent around a cylinder
// (CurveSkeletonBend): the engine steps it every frame, then it keeps the rect size.
class CurveSkeletonAnimatorGraphic : public CurveSkeletonBend<SkeletonAnimatorGraphic> {
public:
    using SkeletonAnimatorGraphic::Update;
    void Update() override {
        SkeletonAnimatorGraphic::Update();
        StepRectSize();
    }
};

}  // namespace Corvina
