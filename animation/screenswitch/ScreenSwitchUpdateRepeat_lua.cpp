/*
 * Publishes the strip base and the single-element strip to Lua, base first. The methods init,
 * updateParams and update are virtual, so calling them through the base binding runs the derived
 * version.
 */
#include "animation/screenswitch/RegisterLua.h"
#include "animation/screenswitch/ScreenSwitchUpdateSingleRepeat.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"

namespace Corvina {

using namespace CameraEx;

void ExposeScreenSwitchUpdateRepeats(lua::Registry& r) {
    using R = ScreenSwitchUpdateRepeat;
    r.Class<R, engine::Behaviour>("Corvina.CameraEx.ScreenSwitchUpdateRepeat")
        .SerializedField("initialOffset", &R::initialOffset)
        .SerializedField("interval", &R::interval)
        .SerializedField("canvas", &R::canvas)
        .SerializedField("speedLayer", &R::speedLayer)
        .Method("init", [](R& s) { s.init(); })
        .Method("updateParams", [](R& s) { s.updateParams(); })
        .Method("update", [](R& s, float positionX) { s.update(positionX); });
    using S = ScreenSwitchUpdateSingleRepeat;
    // The list _repeatRectTrans is rebuilt by init, and Lua may only read it. After changing
    // interval or _width a script must call updateParams, or update spaces the copies by the new
    // sum while still wrapping at the old _length.
    r.Class<S, R>("Corvina.CameraEx.ScreenSwitchUpdateSingleRepeat")
        .SerializedField("repeatTrans", &S::repeatTrans)
        .ReadOnlyField("_repeatRectTrans", &S::_repeatRectTrans)
        .Field("_initialPos", &S::_initialPos)
        .Field("_length", &S::_length)
        .Field("_screenSizeX", &S::_screenSizeX)
        .Field("_width", &S::_width);
}

}  // namespace Corvina
