#include "platform/motion/AnimationDispatch.h"

#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/motion/AnimationClip.h"
#include "platform/motion/AnimationEventReceiver.h"

namespace engine {

void DispatchClipEvent(Component& owner, AnimationClip& clip, const AnimationEvent& e) {
    // By index: a receiver may add components (destroying waits for the frame's end).
    const auto& comps = owner.gameObject()->components();
    bool handled = false;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyRequested()) continue;
        auto* r = dynamic_cast<AnimationEventReceiver*>(c);
        if (!r) continue;
        try {
            handled = r->OnAnimationEvent(e) || handled;
        } catch (const std::exception& ex) {
            handled = true;
            Debug::LogException(ex, c);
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
    // The first component is the transform and the owner tells itself nothing: no
    // type test for either, which is all most animated objects hold.
    const auto& comps = owner.gameObject()->components();
    for (size_t i = 1; i < comps.size(); ++i) {
        if (comps[i].get() == &owner) continue;
        auto* b = dynamic_cast<Behaviour*>(comps[i].get());
        if (!b || !b->awoken() || b->IsDestroyRequested()) continue;
        try {
            b->OnDidApplyAnimationProperties();
        } catch (const std::exception& e) {
            Debug::LogException(e, b);
        }
    }
}

}  // namespace engine
