/*
 * Hands one registry to the manager, configuration and strip binding functions in turn.
 */
#include "animation/screenswitch/RegisterLua.h"

namespace Corvina {

void RegisterAnimationScreenSwitchLua(lua::Registry& r) {
    ExposeScreenSwitchUpdateMgr(r);
    ExposeScreenSwitchUpdateConfigs(r);
    ExposeScreenSwitchUpdateRepeats(r);
}

}  // namespace Corvina
