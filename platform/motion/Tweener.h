#pragma once
#include <memory>

#include "platform/motion/Tween.h"

namespace engine::tween {

// A tween of one value (a float, a vector, a rotation, a position on a path) from
// the value it reads when it starts to an end value, through a getter and a setter.
class Tweener : public Tween {
public:
    // The value side of a tweener: reads the start value and applies eased shares.
    class Plugin {
    public:
        virtual ~Plugin() = default;
        // Reads the current value as the start; with from, the current value becomes
        // the end and the tween starts from the end value it was given.
        virtual void Startup(bool from) = 0;
        // Applies the value at share (0 start, 1 end); incrementalLoops whole changes
        // are added first (Incremental loops).
        virtual void Apply(float share, int incrementalLoops) = 0;
    };

    // A tweener over plugin lasting duration seconds per loop, advanced by the tween
    // manager from the next frame on.
    static std::shared_ptr<Tweener> Create(std::unique_ptr<Plugin> plugin, float duration);

    // Plays backwards: jumps to the end value now and goes to the current value.
    // Only before the tween has started.
    Tweener& From();

protected:
    Tweener(std::unique_ptr<Plugin> plugin, float duration);
    void Startup() override;
    void ApplyState(int fromLoop, double fromPos, int toLoop, double toPos, bool first, bool forward) override;
    void ReleaseValues() override;

private:
    std::unique_ptr<Plugin> plugin_;
};

}  // namespace engine::tween
