#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/motion/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

// A parameter the controller declares, with its starting value.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    int nameHash = 0;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// One test of a transition: a bool or trigger set (If) or clear (IfNot), a number compared with threshold.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into parameters()
    float threshold = 0.0f;
};

// An instant move to another state of the same layer: taken when every condition
// holds and, with hasExitTime, once the state's normalized time reaches exitTime
// (below 1: in every cycle of a looping state).
struct AnimatorStateTransition {
    int destination = -1;  // state index in the layer
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float offset = 0.0f;  // normalized start time in the destination
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;      // Animator::StringToHash(name): the short name hash
    int fullPathHash = 0;  // hash of "<layer>.<name>"
    int tagHash = 0;
    std::shared_ptr<AnimationClip> motion;  // may be none: the state then only waits
    float speed = 1.0f;
    std::vector<std::string> behaviours;  // state machine behaviour class names
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;  // tried before the state's own
    // The index of the state with that short name hash, or -1.
    int FindState(int nameHash) const;
};

// The state machine an animator runs: parameters, layers of states and the clips
// they play. An asset shared by the animators that use it; built from its
// description by FromJson (docs/animation-assets.md). Main thread only.
class RuntimeAnimatorController : public Object {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // Every clip its states play, each once, in first-use order.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;
    // Index of the parameter with that name hash, or -1.
    int FindParameter(int nameHash) const;

    // Gives the clip a description's "clip" path names; null when it is missing.
    using ClipResolver = std::function<std::shared_ptr<AnimationClip>(const std::string& assetPath)>;
    // From a controller description; null with a reason in error naming assetName
    // (also when a state, clip or parameter it names is missing, or, with
    // requireKnownBehaviours, a behaviour class is unknown).
    static std::shared_ptr<RuntimeAnimatorController> FromJson(const std::string& assetName, std::string_view json,
                                                               const ClipResolver& resolveClip, std::string* error,
                                                               bool requireKnownBehaviours = true);
};

}  // namespace engine
