/*
 * Exposes the listener table and the animator bridge to Lua. Lua functions are wrapped as
 * listeners on the way in, and the base class's methods call virtual functions, so registering
 * through a base reference still reaches the bridge's hash map. Thin lambdas take strings by value
 * and hand them to the C++ methods.
 */
#include "animation/callbacks/AnimationBehaviour.h"
#include "animation/callbacks/RegisterLua.h"
#include "platform/lua/LuaListener.h"
#include "platform/lua/Registry.h"
#include "platform/motion/AnimatorLua.h"

namespace Corvina {

namespace {
// An empty function gives a null listener; the registering method below filters that case out
// first.
std::shared_ptr<engine::ListenerCallback> Listener(const lua::Function& f) {
    return f ? std::make_shared<lua::LuaListener>(f) : nullptr;
}
}  // namespace

void ExposeAnimationBehaviour(lua::Registry& r) {
    // The numbers must match the AnimationEventType enum, because Lua passes them back as kinds.
    r.Enum("AnimationEventType", {{"Start", 0}, {"Complete", 1}, {"Leave", 2}, {"Event", 3}});
    using Base = AnimationBehaviourBase;
    r.Class<Base, engine::Behaviour>("AnimationBehaviourBase")
        .Method("PlayAnimation", [](Base& b, std::string n, bool loop) { b.PlayAnimation(n, loop); }, lua::Defaults{false})
        .Method("RegisterCallBack", [](Base& b, AnimationEventType t, std::string n, lua::Function f) {
            // Registering nil is silently ignored, so the table gets no list for that name.
            if (f) b.RegisterCallBack(t, n, Listener(f));
        })
        .Method("UnregisterCallBack", [](Base& b, AnimationEventType t, std::string n, lua::Function f) {
            // This builds a new wrapper around the same Lua function, so removal relies on
            // listeners being compared by the function they hold, not by address. Lua must pass
            // the same function value it registered.
            if (f) b.UnregisterCallBack(t, n, lua::LuaListener(f));
        })
        .Method("ClearAllCallBack", [](Base& b) { b.ClearAllCallBack(); })
        .Method("HasEvent", [](Base& b, std::string n) { return b.HasEvent(n); })
        .Method("InitComplete", &Base::InitComplete)
        .Field("IsInitComplete", &Base::IsInitComplete)
        .Field("OnInitComplete", &Base::OnInitComplete);

    using AB = AnimationBehaviour;
    // Assigning Animator only stores it. Lua has to call Awake afterwards to have the new
    // controller's clips rewritten.
    r.Class<AB, Base>("AnimationBehaviour")
        .Property("Animator", [](AB& b) { return b.Animator.get(); },
                  [](AB& b, engine::Animator* a) { b.Animator = a; })
        .Method("Awake", [](AB& b) { b.Awake(); })
        .Method("IsInState", [](AB& b, std::string s) { return b.IsInState(s); })
        .Method("UpdateAnimation", &AB::UpdateAnimation)
        .Method("SetTrigger", [](AB& b, std::string k) { b.SetTrigger(k); })
        .Method("ResetTrigger", [](AB& b, std::string k) { b.ResetTrigger(k); })
        .Method("SetBool", [](AB& b, std::string k, bool v) { b.SetBool(k, v); })
        .Method("GetBool", [](AB& b, std::string k) { return b.GetBool(k); })
        .Method("SetInt", [](AB& b, std::string k, int v) { b.SetInt(k, v); })
        .Method("GetInt", [](AB& b, std::string k) { return b.GetInt(k); })
        .Method("SetFloat", [](AB& b, std::string k, float v) { b.SetFloat(k, v); })
        // The second argument is accepted and ignored.
        .RawMethod("GetFloat", [](lua_State* L, int first) {
            // The index first points at the first argument after self, so self sits one slot below
            // it.
            auto* b = lua::detail::SelfAt<AB>(L, first - 1);
            lua_pushnumber(L, b->GetFloat(lua::Convert<std::string>::Get(L, first)));
            // Tells Lua that one value, the number just pushed, is the result.
            return 1;
        })
        .Method("EventCall", [](AB& b, engine::AnimationEvent e) { b.EventCall(e); })
        .Method("StateChangeCall", [](AB& b, AnimationEventType t, engine::AnimatorStateInfo i) { b.StateChangeCall(t, i); })
        .Method("AnimationComplete", [](AB& b, std::string clip) { b.AnimationComplete(clip); });
}

}  // namespace Corvina
