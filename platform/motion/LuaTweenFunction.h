#pragma once
#include <functional>
#include <memory>

#include "platform/lua/Stack.h"

namespace engine::tween {

// A Lua function handed to a tween. It is held as a host callback, so its
// environment cannot be disposed while a tween holds it; Alive() answers false
// once that environment is gone (rebuilt or abandoned), and a tween given it as
// a guard (Tween::AddGuard) is then killed at its next advance, never calling
// into the old environment again.
class LuaTweenFunction {
public:
    // Holds f; a nil (invalid) function gives an empty holder.
    explicit LuaTweenFunction(const lua::Function& f);

    bool empty() const { return !held_; }
    // The guard; empty for an empty holder.
    std::function<bool()> Alive() const;
    // The function as a host callback with this signature (empty for an empty
    // holder). A Lua error inside it throws lua::LuaError.
    template <class R, class... A>
    std::function<R(A...)> As() const {
        if (!held_) return {};
        return [held = held_](A... args) -> R {
            if constexpr (std::is_void_v<R>) held->function().Call(args...);
            else return held->function().template CallR<R>(args...);
        };
    }

private:
    std::shared_ptr<lua::CallbackToken> held_;
};

}  // namespace engine::tween
