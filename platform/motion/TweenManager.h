#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/motion/TweenEnums.h"

namespace engine::tween {

class Tween;

// The live top-level tweens and the player-loop steps that advance them. Made on
// first use; it then adds one system step per update phase to the player loop:
// fixed steps before the fixed callbacks (paced like them), Normal after the
// per-frame callbacks and routines, Late after the late callbacks.
class TweenManager {
public:
    static TweenManager& Get();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Starts advancing t from the next frame on.
    void Add(std::shared_ptr<Tween> t);
    // Calls f for every live top-level tween (a snapshot: f may kill or add tweens).
    void ForEach(const std::function<void(Tween&)>& f);
    // Live top-level tweens.
    int ActiveCount() const;

    // Advances the tweens of one phase: scaledDt for ordinary tweens, unscaledDt
    // for those that ignore the time scale. The player-loop steps call it.
    void Update(UpdateType type, double scaledDt, double unscaledDt);

private:
    TweenManager() = default;
    void Compact();

    std::vector<std::shared_ptr<Tween>> tweens_;
    int iterating_ = 0;
    double fixedAccumulator_ = 0;
    bool systemsAdded_ = false;
};

}  // namespace engine::tween
