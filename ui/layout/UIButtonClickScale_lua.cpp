#include "platform/lua/Registry.h"
#include "ui/layout/RegisterLua.h"
#include "ui/layout/UIButtonClickScale.h"

namespace Corvina {

// What prefabs set; the pointer calls come from the event system.
void ExposeUIButtonClickScale(lua::Registry& r) {
    r.Class<UIButtonClickScale, engine::Behaviour>("UIButtonClickScale")
        .SerializedField("clickScale", &UIButtonClickScale::clickScale)
        .SerializedField("targetTrans", &UIButtonClickScale::targetTrans);
}

}  // namespace Corvina
