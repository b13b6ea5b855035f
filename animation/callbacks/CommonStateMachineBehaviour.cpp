/*
 * Forwards a state's enter and exit to the AnimationBehaviour found through the animator, and does
 * nothing when there is none.
 */
#include "animation/callbacks/CommonStateMachineBehaviour.h"

#include "animation/callbacks/AnimationBehaviour.h"
#include "platform/core/GameObject.h"

namespace Corvina {

AnimationBehaviour* CommonStateMachineBehaviour::Behaviour(engine::Animator& animator) {
    // The flag records the attempt, not its result, so a failed lookup is not repeated, even if
    // the component is added later.
    if (!looked_) {
        looked_ = true;
        behaviour = animator.GetComponent<AnimationBehaviour>();
    }
    return behaviour.get();
}

void CommonStateMachineBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int) {
    if (auto* b = Behaviour(animator)) b->StateChangeCall(AnimationEventType::Start, info);
}

void CommonStateMachineBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& info, int) {
    if (auto* b = Behaviour(animator)) b->StateChangeCall(AnimationEventType::Leave, info);
}

}  // namespace Corvina
