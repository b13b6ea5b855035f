#pragma once
// What the animator and the legacy animation share when they play a clip.
#include <cmath>
#include <cstdint>

#include "platform/motion/AnimationClip.h"

namespace engine {

class AnimationClip;
class Component;
struct AnimationEvent;

// Calls fire for every event of clip that playback passes going from state time
// `from` to `to` (seconds, all cycles counted; events at `from` itself only when
// fromStart), in time order and cycle by cycle for a looping clip (at most the last
// 1000 cycles; loop: whether the clip plays looped). Stops early when fire returns false.
template <class Fire>
void PlayClipEvents(const AnimationClip& clip, bool looped, double a, double b, bool fromStart, Fire&& fire) {
    constexpr long long kMaxCycles = 1000;
    const auto events = clip.events();  // held: a receiver may replace the clip's events
    if (events->empty() || b < a) return;
    const double len = clip.length();
    const bool loop = looped && len > 0;
    long long first = loop ? static_cast<long long>(std::floor(a / len)) : 0;
    const long long last = loop ? static_cast<long long>(std::floor(b / len)) : 0;
    if (last - first > kMaxCycles) first = last - kMaxCycles;
    for (long long k = first; k <= last; ++k) {
        for (const AnimationEvent& e : *events) {
            const double t = static_cast<double>(k) * len + e.time;
            if (t > b) break;
            if (!(t > a || (fromStart && t >= a))) continue;
            if (!fire(e)) return;
        }
    }
}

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
