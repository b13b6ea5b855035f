/*
 * Colours one image from a wave's percent, shaped by the curve before the gradient is read;
 * without an image, lighting and darkening both do nothing.
 */
#include "animation/wave/WaveImage.h"

#include "platform/core/GameObject.h"

namespace Corvina {

void WaveImage::Awake() {
    // An image set beforehand wins.
    if (!SrcImage) SrcImage = gameObject()->GetComponent<engine::ui::Image>();
}

void WaveImage::UpdatePercent(float percent) {
    engine::ui::Image* image = SrcImage.get();
    if (!image) return;
    const float v = Curve.Evaluate(percent);
    image->set_color(ColorGradient.Evaluate(v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f));  // NaN reads as 0
}

void WaveImage::Quiet() {
    if (engine::ui::Image* image = SrcImage.get()) image->set_color({0, 0, 0, 0});
}

}  // namespace Corvina
