/*
 * Connects the timing of a tween to the plugin that reads and writes its value. Startup fixes the
 * two ends, and ApplyState turns a position within a loop into an eased share for the plugin.
 */
#include "platform/motion/Tweener.h"

#include "platform/motion/TweenManager.h"

namespace engine::tween {

Tweener::Tweener(std::unique_ptr<Plugin> plugin, float duration) : Tween(TweenType::Tweener), plugin_(std::move(plugin)) {
    // A negative or NaN duration fails the comparison and becomes 0.
    duration_ = duration > 0 ? duration : 0;
}

std::shared_ptr<Tweener> Tweener::Create(std::unique_ptr<Plugin> plugin, float duration) {
    // The constructor is protected, so make_shared could not call it.
    std::shared_ptr<Tweener> t(new Tweener(std::move(plugin), duration));
    TweenManager::Get().Add(t);
    return t;
}

Tweener& Tweener::From() {
    if (!IsActive() || startupDone_ || isSequenced() || !plugin_) return *this;
    Busy busy(*this);
    // Set before the plugin runs, so a From called again from the getter or setter returns at
    // once.
    startupDone_ = true;
    plugin_->Startup(true);
    if (plugin_) plugin_->Apply(0.0f, 0);
    return *this;
}

void Tweener::Startup() {
    if (plugin_) plugin_->Startup(false);
}

void Tweener::ApplyState(int, double, int toLoop, double toPos, bool, bool) {
    if (!plugin_) return;
    // Odd Yoyo loops are mirrored: with duration 1, position 0.25 of loop 1 is eased as 0.75.
    const bool backwards = loopType() == LoopType::Yoyo && (toLoop % 2) == 1;
    const float share = EasedShare(backwards ? duration_ - toPos : toPos);
    plugin_->Apply(share, loopType() == LoopType::Incremental ? toLoop : 0);
}

void Tweener::ReleaseValues() { plugin_.reset(); }

}  // namespace engine::tween
