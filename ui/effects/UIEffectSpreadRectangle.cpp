/*
 * Keeps a material's grid vector in step with rectSize, once at Awake and then whenever
 * ValueChanged is called.
 */
#include "ui/effects/UIEffectSpreadRectangle.h"

#include <cmath>

#include "platform/render/Shader.h"
#include "ui/effects/UIEffectCount.h"

namespace Corvina::UIEffect {

int UIEffectSpreadRectangle::s_CountID() {
    static const int id = engine::Shader::PropertyToID("_Count");
    return id;
}

void UIEffectSpreadRectangle::Awake() {
    Image::Awake();
    ValueChanged();
}

void UIEffectSpreadRectangle::ValueChanged() {
    // The limited size is stored back. Width 5.7 sends x = 7.7 and third = floor(5 / 2) = 2.
    rectSize = UIEffectCount::Clamped(rectSize);
    if (engine::Material* m = assignedMaterial())
        m->SetVector(s_CountID(), UIEffectCount::Count(rectSize, std::floor(UIEffectCount::Whole(rectSize.x) / 2.0f)));
}

}  // namespace Corvina::UIEffect
