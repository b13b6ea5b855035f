#pragma once
// The Lua side of UIEvent, shared by the controls that own one.
#include <memory>
#include <string>

#include "platform/canvas/UIEvent.h"
#include "platform/lua/LuaListener.h"
#include "platform/lua/Registry.h"

namespace engine::ui {

// A script function as a listener of E, carrying the function as its identity so
// RemoveListener(f) finds it again.
template <class... A>
inline std::function<void(A...)> ScriptListener(const lua::Function& f, const UIEvent<A...>&) {
    auto token = std::make_shared<lua::CallbackToken>(f);
    return [token](A... args) { token->function().Call(args...); };
}

// Exposes E (a UIEvent) as name: AddListener(f), RemoveListener(f), RemoveAllListeners, listenerCount.
template <class E>
void ExposeEvent(lua::Registry& r, const std::string& name) {
    r.Class<E>(name)
        .Method("AddListener", [](E& e, lua::Function f) {
            if (f) e.AddListener(ScriptListener(f, e), std::make_shared<lua::LuaListener>(f));
        })
        .Method("RemoveListener", [](E& e, lua::Function f) {
            if (f) e.RemoveListener(lua::LuaListener(f));
        })
        .Method("RemoveAllListeners", &E::RemoveAllListeners)
        .Property("listenerCount", [](E& e) { return e.listenerCount(); });
}

}  // namespace engine::ui
