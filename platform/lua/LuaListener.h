#pragma once
#include <memory>

#include "platform/core/ListenerEvent.h"
#include "platform/lua/Stack.h"

namespace lua {

// A Lua function as a callback of an engine ListenerEvent. Two listeners made from
// the same Lua function are the same callback, so Lua can remove what it added.
// Once the function's environment is gone, Invoke does nothing.
class LuaListener final : public engine::ListenerCallback {
public:
    explicit LuaListener(const Function& f);
    // Calls the function; a Lua error throws LuaError.
    void Invoke() override;
    bool SameAs(const engine::ListenerCallback& other) const override;

private:
    std::shared_ptr<CallbackToken> token_;
};

// Exposes engine::ListenerEvent as "Engine.Events.UnityEvent" (New, AddListener,
// RemoveListener, RemoveAllListeners, Invoke, listenerCount).
class Registry;
void ExposeListenerEvent(Registry& r);

}  // namespace lua
