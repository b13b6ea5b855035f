/*
 * Hands the grid size and timeAdjust to the material on enable, so a later change to either field
 * waits for the next enable.
 */
#include "ui/effects/UIEffectWhirl.h"

#include "platform/render/Shader.h"
#include "ui/effects/UIEffectCount.h"

namespace Corvina::UIEffect {

int UIEffectWhirl::s_CountID() {
    static const int id = engine::Shader::PropertyToID("_Count");
    return id;
}

void UIEffectWhirl::OnEnable() {
    UIEffectCommon::OnEnable();
    if (engine::Material* m = assignedMaterial()) m->SetVector(s_CountID(), UIEffectCount::Count(rectSize, timeAdjust));
}

}  // namespace Corvina::UIEffect
