/*
 * Publishes the two configuration classes to Lua, the plain one first, since the edge-measuring
 * one names it as its base. Besides the serialized settings, scripts can reach what Awake worked
 * out, such as _range.
 */
#include "animation/controllers/AnimationCtrllerBase.h"
#include "animation/screenswitch/RegisterLua.h"
#include "animation/screenswitch/ScreenSwitchUpdateHideShow.h"
#include "platform/canvas/RectTransform.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"

namespace Corvina {

using namespace CameraEx;

void ExposeScreenSwitchUpdateConfigs(lua::Registry& r) {
    using C = ScreenSwitchUpdateConfig;
    // OnDestroy frees whatever index _managedIndex holds, so a script that overwrites it changes
    // which entry leaves the group.
    r.Class<C, engine::Behaviour>("Corvina.CameraEx.ScreenSwitchUpdateConfig")
        .SerializedField("intType", &C::intType)
        .SerializedField("sizeModified", &C::sizeModified)
        .Field("_animationCtrllerBase", &C::_animationCtrllerBase)
        .Field("worldCamera", &C::worldCamera)
        .Field("_range", &C::_range)
        .Field("_managedIndex", &C::_managedIndex)
        .Method("UpdatePosition", [](C& c) { c.UpdatePosition(); });
    using H = ScreenSwitchUpdateHideShow;
    // Awake measures the range only once; after the edges move or the screen is resized, a script
    // has to call generateRange for the next check to use new limits.
    r.Class<H, C>("Corvina.CameraEx.ScreenSwitchUpdateHideShow")
        .SerializedField("rectLeftEdge", &H::rectLeftEdge)
        .SerializedField("rectRightEdge", &H::rectRightEdge)
        .Field("_world2ScreenPosXTarget", &H::_world2ScreenPosXTarget)
        .Method("generateRange", &H::generateRange);
}

}  // namespace Corvina
