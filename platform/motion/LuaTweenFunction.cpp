#include "platform/motion/LuaTweenFunction.h"

namespace engine::tween {

LuaTweenFunction::LuaTweenFunction(const lua::Function& f) {
    if (f.valid()) held_ = std::make_shared<lua::CallbackToken>(f);
}

std::function<bool()> LuaTweenFunction::Alive() const {
    if (!held_) return {};
    // Weak: a callback the tween already replaced does not keep it alive or kill it.
    return [w = std::weak_ptr<lua::CallbackToken>(held_)] {
        auto held = w.lock();
        return !held || held->function().valid();
    };
}

}  // namespace engine::tween
