#pragma once
#include <map>
#include <string>

#include "animation/callbacks/AnimationBehaviourBase.h"
#include "platform/motion/AnimationEventReceiver.h"
#include "platform/motion/Animator.h"

namespace Corvina {

class AnimationTransmitor;

// The listener bridge for an animator on the same object. It reports to Lua:
// Start and Leave when a state carrying a CommonStateMachineBehaviour is entered
// or left, Complete when the clip event "AnimationComplete" of the state's clip
// fires, Event for every other clip event. State names are reported only when Lua
// registered them for Start, Complete or Leave (the animator knows states by hash).
// When it wakes it rewrites the clips of the animator's controller once for every
// animator sharing them (see Awake). Main thread only.
class AnimationBehaviour : public AnimationBehaviourBase, public engine::AnimationEventReceiver {
public:
    static constexpr const char* EventCallFuncName = "EventCall";
    static constexpr const char* NoExchangeEventPrefix = "Const";
    static constexpr const char* AnimationCompleteFuncName = "AnimationComplete";
    // How long before a clip's end the completion event is placed.
    static constexpr float kCompleteLead = 0.016f;

    // The animator it serves (set in the editor or by Lua; Lua runs Awake again after).
    engine::Handle<engine::Animator> Animator;

    // Finds the transmitor of the object, then rewrites every clip of the
    // animator's controller: an event named "AnimationComplete", "EventCall" or
    // starting with "Const" stays; any other becomes "EventCall" carrying the old
    // name as its string and 3 (Event) as its integer; a clip without
    // "AnimationComplete" gets one, naming the clip, 0.016 s before its end (at 0
    // for a shorter clip). Running it again changes nothing.
    void Awake() override;

    // Asks the animator to play state name; loop is ignored.
    void PlayAnimation(const std::string& name, bool loop) override;
    // Remembers name by its hash for Start, Complete and Leave, then registers.
    void RegisterCallBack(AnimationEventType type, const std::string& name,
                          std::shared_ptr<engine::ListenerCallback> cb) override;
    // True when the current state of layer 0 has the hash of state.
    bool IsInState(const std::string& state) const;
    // Steps the animator by d seconds at once.
    void UpdateAnimation(float d);
    // Sets the trigger and, while the animator is active and enabled, steps it by 0
    // so the transition is taken this frame. Without an animator: the error line
    // "Set Trigger Error <key>".
    void SetTrigger(const std::string& key);
    void ResetTrigger(const std::string& key);
    void SetBool(const std::string& key, bool value);
    bool GetBool(const std::string& key) const;
    void SetInt(const std::string& key, int value);
    int GetInt(const std::string& key) const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key) const;

    // A named clip event: Event listeners of its string, then the transmitor's trigger.
    void EventCall(const engine::AnimationEvent& e);
    // A state entered (Start) or left (Leave), from CommonStateMachineBehaviour.
    void StateChangeCall(AnimationEventType type, const engine::AnimatorStateInfo& stateInfo);
    // The completion event of clipName.
    void AnimationComplete(const std::string& clipName);

    // "AnimationComplete" and "EventCall" reach the two operations above.
    bool OnAnimationEvent(const engine::AnimationEvent& e) override;

private:
    std::map<int, std::string> _hashToName;
    std::map<std::string, int> _clipToHash;
    engine::Handle<AnimationTransmitor> _animationTransmitor;
};

}  // namespace Corvina
