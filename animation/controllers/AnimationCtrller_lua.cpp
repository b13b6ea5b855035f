/*
 * Exposes the controllers, their frame registry and its index lists to Lua. Scripts can gather,
 * pause and tick a controller, or add and remove it in the registry by index. Component lists
 * cross the border as arrays of pointers, converted from and to handles by the helpers below.
 */
#include <optional>

#include "animation/controllers/AnimationCtrller.h"
#include "animation/controllers/RegisterLua.h"
#include "animation/controllers/UpdateCollections.h"
#include "animation/effects/ShiningImageLobby.h"
#include "platform/canvas/Canvas.h"
#include "platform/lua/Registry.h"
#include "platform/motion/Animation.h"
#include "platform/motion/Animator.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"

namespace Corvina {

namespace {
// A gathered list reaches Lua as a copy of its live entries (destroyed ones as nil)
// and is replaced whole from Lua.
template <class T>
std::vector<T*> Out(const std::vector<engine::Handle<T>>& list) {
    std::vector<T*> out;
    // Dead entries keep their place as null, so positions and length match the controller's list.
    out.reserve(list.size());
    for (auto& h : list) out.push_back(h.get());
    return out;
}
template <class T>
void In(std::vector<engine::Handle<T>>& list, const std::vector<T*>& in) {
    list.assign(in.begin(), in.end());
}
template <class T>
void ListProperty(lua::ClassBuilder<AnimationCtrller>& c, const char* name,
                  std::vector<engine::Handle<T>> AnimationCtrller::*member) {
    // The member pointer is captured by value, so both accessors stay valid after this function
    // returns. Changing an array read from Lua leaves the controller's list as it was until the
    // array is assigned back.
    c.Property(name, [member](AnimationCtrller& a) { return Out(a.*member); },
               [member](AnimationCtrller& a, std::vector<T*> v) { In(a.*member, v); });
}
}  // namespace

void ExposeAnimationControllers(lua::Registry& r) {
    using L = IndexListACB;
    // Get answers a negative index with null before it reaches the list's operator.
    r.Class<L>("IndexListACB")
        .Property("MaxValidIndex", [](L& l) { return l.MaxValidIndex(); })
        .Property("ValidCount", [](L& l) { return l.ValidCount(); })
        .Property("Capacity", [](L& l) { return l.Capacity(); })
        .Method("Get", [](L& l, int index) { return index < 0 ? nullptr : l[index].get(); });

    using UC = UpdateCollections;
    // The controller argument of both remove calls may be left out and is then passed on as null.
    r.Class<UC, engine::Behaviour>("UpdateCollections")
        .Static("GetInstance", &UC::GetInstance)
        .Field("Enabled", &UC::Enabled)
        .Property("Updates", [](UC& u) { return u.Updates.get(); })
        .Property("LateUpdates", [](UC& u) { return u.LateUpdates.get(); })
        .Method("AddUpdate", &UC::AddUpdate)
        .Method("AddLateUpdate", &UC::AddLateUpdate)
        .Method("RemoveUpdate", [](UC& u, int i, std::optional<AnimationCtrllerBase*> c) {
            return u.RemoveUpdate(i, c.value_or(nullptr));
        })
        .Method("RemoveLateUpdate", [](UC& u, int i, std::optional<AnimationCtrllerBase*> c) {
            return u.RemoveLateUpdate(i, c.value_or(nullptr));
        });

    using B = AnimationCtrllerBase;
    // Writing Enabled directly changes the flag alone: an AnimationCtrller stops ticking, but its
    // animators and canvases keep their state, and SetEnabled with the same value then returns
    // early. The slot indices are read-only because OnDestroy uses them to free the slots. Leaving
    // out awake means false, the path for calls outside Awake.
    r.Class<B, engine::Behaviour>("AnimationCtrllerBase")
        .Field("Enabled", &B::Enabled)
        .Field("hasNeedFrameUpdate", &B::hasNeedFrameUpdate)
        .ReadOnlyField("_isInited", &B::_isInited)
        .ReadOnlyField("_updateIndexIn", &B::_updateIndexIn)
        .ReadOnlyField("_lateUpdateIndexIn", &B::_lateUpdateIndexIn)
        .Method("SetEnabled", &B::SetEnabled)
        .Method("SwitchEnable", &B::SwitchEnable)
        .Method("Gather", [](B& b) { b.Gather(); })
        .Method("DisableAll", [](B& b, bool awake) { b.DisableAll(awake); }, lua::Defaults{false})
        .Method("EnableAll", [](B& b, bool awake) { b.EnableAll(awake); }, lua::Defaults{false})
        .Method("update", [](B& b) { b.update(); })
        .Method("lateUpdate", [](B& b) { b.lateUpdate(); })
        .Method("HasIllegalData", [](B& b) { return b.HasIllegalData(); });

    auto c = r.Class<AnimationCtrller, B>("AnimationCtrller");
    ListProperty(c, "animators", &AnimationCtrller::animators);
    ListProperty(c, "animations", &AnimationCtrller::animations);
    ListProperty(c, "skeletonGraphicLabby", &AnimationCtrller::skeletonGraphicLabby);
    ListProperty(c, "shiningImageLabby", &AnimationCtrller::shiningImageLabby);
    ListProperty(c, "canvases", &AnimationCtrller::canvases);
}

}  // namespace Corvina
