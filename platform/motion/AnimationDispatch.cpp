#include "platform/motion/AnimationDispatch.h"

#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/motion/AnimationClip.h"
#include "platform/motion/AnimationEventReceiver.h"

namespace engine {

namespace {
constexpr long long kMaxCycles = 1000;
}  // namespace

void PlayClipEvents(const AnimationClip& clip, bool looped, double a, double b, bool fromStart,
                    const std::function<bool(const AnimationEvent&)>& fire) {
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

void DispatchClipEvent(Component& owner, AnimationClip& clip, const AnimationEvent& e) {
    // A copy: a receiver may add or destroy components.
    const auto comps = owner.gameObject()->components();
    bool handled = false;
    for (auto& c : comps) {
        if (c->IsDestroyRequested()) continue;
        auto* r = dynamic_cast<AnimationEventReceiver*>(c.get());
        if (!r) continue;
        try {
            handled = r->OnAnimationEvent(e) || handled;
        } catch (const std::exception& ex) {
            handled = true;
            Debug::LogException(ex, c.get());
        }
    }
    if (!handled && clip.MarkUnhandledEventReported(e.functionName))
        Debug::LogWarning("Clip event '" + e.functionName + "' of clip '" + clip.name + "' on '" +
                              owner.gameObject()->name + "' has no receiver; ignored",
                          &owner);
}

bool StillPlaying(const Component& owner) {
    if (owner.IsDestroyRequested()) return false;
    for (const GameObject* g = owner.gameObject(); g; g = g->parent())
        if (g->IsDestroyRequested()) return false;
    return true;
}

void NotifyApplied(Component& owner) {
    const auto comps = owner.gameObject()->components();
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->awoken() || b->IsDestroyRequested()) continue;
        try {
            b->OnDidApplyAnimationProperties();
        } catch (const std::exception& e) {
            Debug::LogException(e, b);
        }
    }
}

}  // namespace engine
