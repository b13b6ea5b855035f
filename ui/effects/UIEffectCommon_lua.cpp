/*
 * Binds the UIEffect images to Lua with their serialized fields and the calls that make a changed
 * field take effect.
 */
#include "platform/lua/Registry.h"
#include "ui/effects/UIEffectCommon.h"
#include "ui/effects/UIEffectShiningPointList.h"
#include "ui/effects/UIEffectSpreadRectangle.h"
#include "ui/effects/UIEffectTurnAround.h"
#include "ui/effects/UIEffectWhirl.h"

namespace Corvina {

// The UIEffect images: their serialized fields, and the calls the editor and bound events use.
void ExposeUIEffects(lua::Registry& r) {
    using namespace UIEffect;
    using Img = engine::ui::Image;
    r.Class<UIEffectCommon, Img>("UIEffect.UIEffectCommon")
        .Method("TimeReset", &UIEffectCommon::TimeReset)
        .SerializedField("IsResetTime", &UIEffectCommon::IsResetTime)
        .SerializedField("useUnScaledTime", &UIEffectCommon::useUnScaledTime)
        .SerializedField("unScaledTimeWhenLevelLoad", &UIEffectCommon::unScaledTimeWhenLevelLoad);
    // UIEffectCommon is named as the base here, so TimeReset and the time fields are not listed
    // again; the remaining classes are registered directly on Image.
    r.Class<UIEffectWhirl, UIEffectCommon>("UIEffect.UIEffectWhirl")
        .SerializedField("rectSize", &UIEffectWhirl::rectSize)
        .SerializedField("timeAdjust", &UIEffectWhirl::timeAdjust);
    r.Class<UIEffectSpreadRectangle, Img>("UIEffect.UIEffectSpreadRectangle")
        .SerializedField("rectSize", &UIEffectSpreadRectangle::rectSize)
        .Method("ValueChanged", &UIEffectSpreadRectangle::ValueChanged);
    // ValueChanged raises a width below 2 to 2 and writes "_Count" to the material, so it is the
    // call to make after changing rectSize.
    r.Class<UIEffectTurnAround, Img>("UIEffect.UIEffectTurnAround")
        .SerializedField("rectSize", &UIEffectTurnAround::rectSize)
        .Method("ValueChanged", &UIEffectTurnAround::ValueChanged);
    // With Image as its registered base, this class has to list a TimeReset of its own.
    r.Class<UIEffectShiningPointList, Img>("UIEffect.UIEffectShiningPointList")
        .SerializedField("WillReset", &UIEffectShiningPointList::WillReset)
        .Method("TimeReset", &UIEffectShiningPointList::TimeReset);
}

}  // namespace Corvina
