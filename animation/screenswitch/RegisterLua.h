#pragma once

namespace lua {
class Registry;
}

namespace Corvina {

// Exposes the screen switch: ScreenSwitchUpdateMgr and, under Corvina.CameraEx,
// its configurations, strips, LayerInfo and SpeedLayer. Call once per process.
void RegisterAnimationScreenSwitchLua(lua::Registry& r);

void ExposeScreenSwitchUpdateMgr(lua::Registry& r);
void ExposeScreenSwitchUpdateConfigs(lua::Registry& r);
void ExposeScreenSwitchUpdateRepeats(lua::Registry& r);

}  // namespace Corvina
