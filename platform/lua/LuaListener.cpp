/*
 * Lets Lua functions serve as listeners of an engine event by wrapping each in a callback object
 * that reaches the function through a token. Lua adds and removes plain functions; removal builds
 * a temporary wrapper and relies on SameAs to match it with the stored one.
 */
#include "platform/lua/LuaListener.h"

#include "platform/lua/Registry.h"

namespace lua {

LuaListener::LuaListener(const Function& f) : token_(std::make_shared<CallbackToken>(f)) {}

void LuaListener::Invoke() { token_->function().Call(); }

bool LuaListener::SameAs(const engine::ListenerCallback& other) const {
    auto* o = dynamic_cast<const LuaListener*>(&other);
    if (!o) return false;
    if (o == this) return true;
    const Function& a = token_->function();
    const Function& b = o->token_->function();
    lua_State* L = a.state();
    // Raw equality needs both values on one stack, so distinct listeners compare unequal when
    // their functions belong to different states or their environment is gone.
    if (!L || !a.valid() || !b.valid() || b.state() != L) return false;
    a.Push(L);
    b.Push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

void ExposeListenerEvent(Registry& r) {
    using engine::ListenerEvent;
    r.Class<ListenerEvent>("Engine.Events.UnityEvent")
        .Static("New", [] { return std::make_shared<ListenerEvent>(); })
        .Method("AddListener", [](ListenerEvent& e, Function f) {
            if (f) e.AddListener(std::make_shared<LuaListener>(f));
        })
        .Method("RemoveListener", [](ListenerEvent& e, Function f) {
            if (f) e.RemoveListener(LuaListener(f));
        })
        .Method("RemoveAllListeners", &ListenerEvent::RemoveAllListeners)
        .Method("Invoke", &ListenerEvent::Invoke)
        .Property("listenerCount", &ListenerEvent::listenerCount);
}

}  // namespace lua
