#pragma once
// What the animator and the legacy animation share when they play a clip.
#include <functional>

namespace engine {

class AnimationClip;
class Component;
struct AnimationEvent;

// Calls fire for every event of clip that playback passes going from state time
// `from` to `to` (seconds, all cycles counted; events at `from` itself only when
// fromStart), in time order and cycle by cycle for a looping clip (at most the last
// 1000 cycles; loop: whether the clip plays looped). Stops early when fire returns false.
void PlayClipEvents(const AnimationClip& clip, bool loop, double from, double to, bool fromStart,
                    const std::function<bool(const AnimationEvent&)>& fire);

// Hands e to every AnimationEventReceiver on owner's object, in component order; a
// receiver that throws is logged and the others still run. A function name no
// receiver serves is logged once per clip and otherwise ignored.
void DispatchClipEvent(Component& owner, AnimationClip& clip, const AnimationEvent& e);

// False once owner, its object or an ancestor of it is being destroyed.
bool StillPlaying(const Component& owner);

// Tells the behaviours on owner's object that a step has written its animated
// properties (OnDidApplyAnimationProperties).
void NotifyApplied(Component& owner);

}  // namespace engine
