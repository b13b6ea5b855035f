/*
 * Sends the grid size to the material on ValueChanged, which nothing in this class calls.
 */
#include "ui/effects/UIEffectTurnAround.h"

#include "platform/render/Shader.h"
#include "ui/effects/UIEffectCount.h"

namespace Corvina::UIEffect {

int UIEffectTurnAround::s_CountID() {
    static const int id = engine::Shader::PropertyToID("_Count");
    return id;
}

void UIEffectTurnAround::ValueChanged() {
    // The stored size changes too. Width 5.7 gives a third component of 5 - 1 = 4.
    rectSize = UIEffectCount::Clamped(rectSize);
    if (engine::Material* m = assignedMaterial())
        m->SetVector(s_CountID(), UIEffectCount::Count(rectSize, UIEffectCount::Whole(rectSize.x) - 1.0f));
}

}  // namespace Corvina::UIEffect
