#pragma once
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/motion/AnimatorStateInfo.h"
#include "platform/motion/RuntimeAnimatorController.h"

namespace engine {

class StateMachineBehaviour;

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// Runs a controller's state machine on its object:
//   auto* a = go->AddComponent<Animator>(); a->set_runtimeAnimatorController(c); a->Play("Open");
// While active and enabled it is stepped once per frame in the animation phase
// (after the per-frame callbacks and routines, before the late callbacks) by the
// frame time times speed (unscaled time with UnscaledTime). A step enters the
// default states the first time, applies a pending Play, takes transitions on
// triggers and conditions, advances every layer, hands every clip event it passes
// to the object's AnimationEventReceivers in time order (all of them when a step
// jumps past several, cycle by cycle for looping clips), takes exit-time
// transitions at the moment they fall due, then tells the object's behaviours
// that animated properties were applied. Transitions are instant. Main thread only.
class Animator : public Behaviour {
public:
    // The short name hash of a state or parameter name (CRC-32 of its UTF-8 bytes).
    static int StringToHash(std::string_view name);

    Animator();
    ~Animator() override;

    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Sets (null clears) the controller: parameters take their defaults and every
    // layer starts over in its default state at the next step.
    void set_runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c);

    float speed = 1.0f;  // multiplies every step's time; 0 pauses
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    int layerCount() const;
    std::string GetLayerName(int layer) const;
    bool isInitialized() const { return initialized_; }

    // Asks the layer (-1: the first layer that has the state) to play the state at
    // the next step, from normalizedTime (left out: stays where it is when the state
    // already plays, else from the start). An unknown state logs a warning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    // True when the layer has a state with that short name hash.
    bool HasState(int layer, int stateNameHash) const;

    // The current state of a layer (zeros before the first step or without controller).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The clips the layer's current state plays (none or one).
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    int GetCurrentAnimatorClipInfoCount(int layer) const;

    // Parameters by name or hash. A name the controller does not declare with that
    // kind logs a warning; reads then answer the default of the type.
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Steps now by deltaTime × speed (0 takes what transitions are due).
    void Update(float deltaTime);
    // Back to the default states and parameter values, as if just set up.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        double time = 0.0;       // state seconds played, all cycles
        bool fresh = false;      // entered, events at its start not yet fired
        int pendingState = -1;   // from Play
        float pendingTime = 0.0f;
        unsigned generation = 0; // bumps on every state change
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours;  // per state
    };
    friend class AnimationSystem;

    void Step(double dt);
    void StepLayer(int layer, double dt);
    void Initialize();
    void EnterState(int layer, int state, float normalizedTime);
    void ExitState(int layer);
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    // Takes the first due transition without exit time; true when one was taken.
    bool TakeConditionTransition(int layer);
    // Advances the layer's state by delta state seconds, firing the events passed.
    void Advance(int layer, double delta);
    template <class F> void CallBehaviours(int layer, int state, F&& f);
    bool StillRunning(unsigned controllerGeneration) const;
    int ParameterIndex(std::string_view name, AnimatorControllerParameterType type) const;
    AnimatorStateInfo StateInfo(int layer, int state) const;

    std::shared_ptr<RuntimeAnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    bool initialized_ = false;
    unsigned controllerGeneration_ = 0;  // bumps on a new controller or Rebind
    int depth_ = 0;                      // nested steps (a clip event setting a trigger)
    int systemSlot_ = -1;                // place in the animation system while enabled
};

}  // namespace engine
