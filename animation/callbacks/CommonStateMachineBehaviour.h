#pragma once
#include "platform/core/Object.h"
#include "platform/motion/StateMachineBehaviour.h"

namespace Corvina {

class AnimationBehaviour;

// Attached to states in a controller: tells the AnimationBehaviour on the
// animator's object that the state was entered (Start) or left (Leave).
class CommonStateMachineBehaviour : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kClassName = "CommonStateMachineBehaviour";

    // Found on the animator's object at first use and kept.
    engine::Handle<AnimationBehaviour> behaviour;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

private:
    AnimationBehaviour* Behaviour(engine::Animator& animator);
    bool looked_ = false;
};

}  // namespace Corvina
