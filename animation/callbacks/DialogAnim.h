#pragma once
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/motion/AnimationEventReceiver.h"
#include "platform/motion/Animator.h"

namespace Corvina {

// Open and close animation of a dialog: the animator on the dialog's root plays
// "UIAnim_Open" and "UIAnim_Close"; the close clip ends the close through its clip
// event "ConstOnClose", which calls the stored close callback once.
class DialogAnim : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr const char* kOpenState = "UIAnim_Open";
    static constexpr const char* kCloseState = "UIAnim_Close";

    void PlayOpenAnim();
    // Stores finishCallback (replacing one not yet called); plays "UIAnim_Close"
    // when layer 0 has it, else closes at once.
    void PlayCloseAnim(std::function<void()> finishCallback);
    // Calls the stored callback, if any, and forgets it; it is taken first, so a
    // callback that stores a new one keeps it. A second call does nothing.
    void ConstOnClose();

    bool OnAnimationEvent(const engine::AnimationEvent& e) override;
    // Forgets the stored callback without calling it.
    void OnDestroy() override;

private:
    void _Initialize();
    engine::Handle<engine::Animator> _animator;
    bool _inited = false;
    std::function<void()> _closeCallback;
};

}  // namespace Corvina
