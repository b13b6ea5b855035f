/*
 * Gives an effect image's assigned material a clock in one of two modes. With scaled time,
 * TimeReset writes one stamp into the material; with unscaled time it only moves the stored start,
 * and Update sends the time passed since then.
 */
#include "ui/effects/UIEffectCommon.h"

#include "platform/core/Time.h"
#include "platform/render/Shader.h"

namespace Corvina::UIEffect {

int UIEffectCommon::resetTimeID() {
    static const int id = engine::Shader::PropertyToID("_ResetTime");
    return id;
}

int UIEffectCommon::timeID() {
    static const int id = engine::Shader::PropertyToID("_UserTime");
    return id;
}

void UIEffectCommon::Awake() {
    Image::Awake();
    // Gives the unscaled clock a start even when IsResetTime is off and OnEnable takes no stamp.
    if (useUnScaledTime) unScaledTimeWhenLevelLoad = static_cast<float>(engine::Time::unscaledTime());
}

void UIEffectCommon::OnEnable() {
    Image::OnEnable();
    if (IsResetTime) TimeReset();
}

void UIEffectCommon::Update() {
    if (!useUnScaledTime) return;
    if (engine::Material* m = assignedMaterial())
        m->SetFloat(timeID(), static_cast<float>(engine::Time::unscaledTime()) - unScaledTimeWhenLevelLoad);
}

void UIEffectCommon::TimeReset() {
    if (useUnScaledTime) {
        unScaledTimeWhenLevelLoad = static_cast<float>(engine::Time::unscaledTime());
        return;
    }
    if (engine::Material* m = assignedMaterial())
        m->SetFloat(resetTimeID(), static_cast<float>(engine::Time::timeSinceLevelLoad()));
}

}  // namespace Corvina::UIEffect
