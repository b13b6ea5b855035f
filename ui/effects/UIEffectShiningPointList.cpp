/*
 * Restarts a material effect by stamping it with the current level time, on enable if WillReset is
 * set or by a direct TimeReset call.
 */
#include "ui/effects/UIEffectShiningPointList.h"

#include "platform/core/Time.h"
#include "platform/render/Shader.h"

namespace Corvina::UIEffect {

int UIEffectShiningPointList::modifiedTimeId() {
    static const int id = engine::Shader::PropertyToID("_ModifiedTime");
    return id;
}

void UIEffectShiningPointList::OnEnable() {
    Image::OnEnable();
    if (WillReset) TimeReset();
}

void UIEffectShiningPointList::TimeReset() {
    // Without an assigned material the reset is simply skipped.
    if (engine::Material* m = assignedMaterial())
        m->SetFloat(modifiedTimeId(), static_cast<float>(engine::Time::timeSinceLevelLoad()));
}

}  // namespace Corvina::UIEffect
