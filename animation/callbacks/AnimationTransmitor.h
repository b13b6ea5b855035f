#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/motion/AnimationEventReceiver.h"
#include "platform/motion/Animator.h"

namespace Corvina {

// Forwards clip events as parameters to other animators. Each operation walks
// Animators in order, skips empty entries and animators lacking a parameter of
// that name and kind. Reached by the clip events of the same names.
class AnimationTransmitor : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    std::vector<engine::Handle<engine::Animator>> Animators;

    void ConstTransmitTrigger(const std::string& trigger);
    void ConstEnableBool(const std::string& name);
    void ConstDisableBool(const std::string& name);
    // The int parameter named by e's string = e's integer.
    void ConstTransmitInteger(const engine::AnimationEvent& e);
    // The float parameter named by e's string = e's float.
    void ConstTransmitFloat(const engine::AnimationEvent& e);

    bool OnAnimationEvent(const engine::AnimationEvent& e) override;

private:
    template <class F>
    void ForEach(const std::string& name, engine::AnimatorControllerParameterType type, F&& f);
};

}  // namespace Corvina
