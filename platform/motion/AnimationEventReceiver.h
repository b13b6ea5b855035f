#pragma once

namespace engine {

struct AnimationEvent;

// A component that serves clip events played on its object. The engine calls a
// clip event by function name; here each receiver keeps its own fixed table of the
// names it serves, so a clip cannot reach any other code.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Runs the operation e.functionName names; false when this receiver has none.
    virtual bool OnAnimationEvent(const AnimationEvent& e) = 0;
};

}  // namespace engine
