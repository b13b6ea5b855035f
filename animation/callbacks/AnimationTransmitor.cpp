/*
 * Copies clip events onto the parameters of other animators. OnAnimationEvent picks an operation
 * by the event's function name, and each operation goes through ForEach, which applies it only
 * where the parameter exists with the right kind. The bridge also calls ConstTransmitTrigger
 * directly for its named events.
 */
#include "animation/callbacks/AnimationTransmitor.h"

#include "animation/callbacks/AnimatorExtensions.h"

namespace Corvina {

using Type = engine::AnimatorControllerParameterType;

// The template can stay in this source file because every use of it is here. Each handle is
// resolved just before its turn, so an empty one is skipped.
template <class F>
void AnimationTransmitor::ForEach(const std::string& name, Type type, F&& f) {
    const auto list = Animators;  // a copy: setting a trigger may step an animator
    for (auto& h : list)
        if (auto* a = h.get(); a && AnimatorExtensions::HasParameterOfType(a, name, type)) f(*a);
}

void AnimationTransmitor::ConstTransmitTrigger(const std::string& t) {
    ForEach(t, Type::Trigger, [&](engine::Animator& a) { a.SetTrigger(t); });
}
void AnimationTransmitor::ConstEnableBool(const std::string& n) {
    ForEach(n, Type::Bool, [&](engine::Animator& a) { a.SetBool(n, true); });
}
void AnimationTransmitor::ConstDisableBool(const std::string& n) {
    ForEach(n, Type::Bool, [&](engine::Animator& a) { a.SetBool(n, false); });
}
void AnimationTransmitor::ConstTransmitInteger(const engine::AnimationEvent& e) {
    ForEach(e.stringParameter, Type::Int, [&](engine::Animator& a) { a.SetInteger(e.stringParameter, e.intParameter); });
}
void AnimationTransmitor::ConstTransmitFloat(const engine::AnimationEvent& e) {
    ForEach(e.stringParameter, Type::Float, [&](engine::Animator& a) { a.SetFloat(e.stringParameter, e.floatParameter); });
}

// Returns true once the name matches, even if no animator had the parameter; other names give
// false.
bool AnimationTransmitor::OnAnimationEvent(const engine::AnimationEvent& e) {
    const std::string& f = e.functionName;
    if (f == "ConstTransmitTrigger") ConstTransmitTrigger(e.stringParameter);
    else if (f == "ConstEnableBool") ConstEnableBool(e.stringParameter);
    else if (f == "ConstDisableBool") ConstDisableBool(e.stringParameter);
    else if (f == "ConstTransmitInteger") ConstTransmitInteger(e);
    else if (f == "ConstTransmitFloat") ConstTransmitFloat(e);
    else return false;
    return true;
}

}  // namespace Corvina
