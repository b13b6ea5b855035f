#pragma once
#include "animation/wave/WaveCell.h"
#include "platform/canvas/Image.h"
#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"

namespace Corvina {

// A cell that tints an image: lit, its colour is ColorGradient at Curve(percent)
// (kept within 0 … 1); dark, fully transparent black.
class WaveImage : public WaveCell {
public:
    engine::Handle<engine::ui::Image> SrcImage;  // its own image when not set
    engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Gradient ColorGradient;

    void Awake() override;
    void UpdatePercent(float percent) override;
    void Quiet() override;
};

}  // namespace Corvina
