#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;
struct AnimatorStateInfo;

// Code attached to states of a controller by class name. Each animator gets its
// own instances when its controller is set; the animator calls them as it enters,
// stays in (once per step) and leaves the state. Main thread only.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}

    using Factory = std::function<std::shared_ptr<StateMachineBehaviour>()>;
    // Makes className known to controller descriptions (done once at start-up by
    // the folder that defines the class).
    static void RegisterClass(const std::string& className, Factory factory);
    static bool IsRegistered(const std::string& className);
    // A new instance, or null for an unknown class.
    static std::shared_ptr<StateMachineBehaviour> Create(const std::string& className);
};

}  // namespace engine
