/*
 * Publishes the manager, the LayerInfo value type and the SpeedLayer enum to Lua. Scripts can set
 * the resting offset with InitOffset, then call UpdateSpeedLayer and UpdateVisibility as scrolling
 * goes on. Because a LayerInfo reaches Lua as a copy, changing the Scale of one does not by itself
 * change the manager's layer.
 */
#include "animation/screenswitch/RegisterLua.h"
#include "animation/screenswitch/ScreenSwitchUpdateConfig.h"
#include "animation/screenswitch/ScreenSwitchUpdateMgr.h"
#include "animation/screenswitch/ScreenSwitchUpdateRepeat.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"

// LayerInfo travels to and from Lua as a copy.
template <>
struct lua::Convert<Corvina::CameraEx::LayerInfo> : lua::ValueConvert<Corvina::CameraEx::LayerInfo> {};

namespace Corvina {

using namespace CameraEx;

void ExposeScreenSwitchUpdateMgr(lua::Registry& r) {
    // These numbers repeat the values of the C++ enum and must change together with it.
    r.Enum<SpeedLayer>("Corvina.CameraEx.SpeedLayer", {{"Layer0", 0}, {"Layer1", 1}, {"Layer2", 2},
                                                       {"Layer3", 3}, {"Layer4", 4}, {"Layer5", 5}});
    r.Value<LayerInfo>("Corvina.CameraEx.LayerInfo")
        .Constant("DefaultScale", LayerInfo::DefaultScale)
        .Field("SpeedLayer", &LayerInfo::speedLayer)
        .Field("Scale", &LayerInfo::Scale)
        .Field("ScreenSwitchUpdateRepeats", &LayerInfo::ScreenSwitchUpdateRepeats);
    using M = ScreenSwitchUpdateMgr;
    // Register has two overloads, so a lambda selects each: with a configuration and a group
    // number it returns the index that UnregisterScreenSwitchUpdateConfig needs later, with a
    // strip alone it returns nothing.
    r.Class<M, engine::Behaviour>("ScreenSwitchUpdateMgr")
        .StaticProperty("Instance", [] { return M::Instance(); })
        .SerializedField("layerInfos", &M::layerInfos)
        .SerializedField("initOffset", &M::initOffset)
        .Property("DefaultWorldCamera", [](M& m) { return m.DefaultWorldCamera.get(); },
                  [](M& m, engine::Camera* c) { m.DefaultWorldCamera = c; })
        .Method("InitOffset", &M::InitOffset)
        .Method("UpdateVisibility", &M::UpdateVisibility)
        .Method("UpdateSpeedLayer", &M::UpdateSpeedLayer)
        .Method("RegisterWorldCamera", &M::RegisterWorldCamera)
        .Method("Register", [](M& m, ScreenSwitchUpdateConfig* config, int intType) { return m.Register(config, intType); })
        .Method("Register", [](M& m, ScreenSwitchUpdateRepeat* strip) { m.Register(strip); })
        .Method("UnregisterScreenSwitchUpdateConfig", &M::UnregisterScreenSwitchUpdateConfig)
        .Method("UnRegister", &M::UnRegister);
}

}  // namespace Corvina
