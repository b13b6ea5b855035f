/*
 * Runs a controller's state machine: one current state per layer, with parameters that drive
 * transitions between states. Setters and Play only record values and requests; Step applies them
 * layer by layer, entering default states first if needed, then taking transitions, advancing
 * clips and calling behaviours. Behaviours and event receivers may swap the controller or destroy
 * the object at such calls, which bumps controllerGeneration_ or marks the object. Hence the
 * pattern used throughout: remember the generation, make the call, and return if StillRunning says
 * no.
 */
#include "platform/motion/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/motion/AnimationDispatch.h"
#include "platform/motion/AnimationSystem.h"
#include "platform/motion/StateMachineBehaviour.h"

namespace engine {

namespace {

constexpr int kMaxDepth = 8;          // nested steps from clip events
constexpr int kMaxTransitions = 16;   // per layer and step: a cycle of instant transitions ends here

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // One step per bit, lowest bit first, worked out at compile time so that hashing takes one
        // lookup per byte.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kCrcTable = MakeCrcTable();

}  // namespace

// CRC-32 of the name's bytes, so it is case-sensitive. "123456789" gives 0xCBF43926, which as an
// int is -873187034: a negative hash is a valid one.
int Animator::StringToHash(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : name) c = kCrcTable[(c ^ ch) & 0xFF] ^ (c >> 8);
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

bool AnimatorStateInfo::IsName(std::string_view n) const {
    const int h = Animator::StringToHash(n);
    return h == shortNameHash || h == fullPathHash;
}
bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::OnEnable() { systemSlot_ = AnimationSystem::Get().Add(this); }
void Animator::OnDisable() {
    AnimationSystem::Get().Remove(this, systemSlot_);
    systemSlot_ = -1;
}
// Makes StillRunning false for a step that is in progress when the object goes.
void Animator::OnDestroy() { ++controllerGeneration_; }

void Animator::set_runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c) {
    // Setting the same controller again keeps the states and parameter values; call Rebind to
    // start over.
    if (c == controller_) return;
    controller_ = std::move(c);
    Rebind();
}

// Drops all run state and builds it anew: values_ runs parallel to the controller's parameters,
// layers_ to its layers, and behaviours to each layer's states. No state is entered here; that
// waits for the next Step.
void Animator::Rebind() {
    ++controllerGeneration_;
    initialized_ = false;
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    for (auto& p : controller_->parameters) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    layers_.resize(controller_->layers.size());
    for (size_t l = 0; l < layers_.size(); ++l) {
        auto& states = controller_->layers[l].states;
        layers_[l].behaviours.resize(states.size());
        // A class name for which Create gives null is left out, and the state works without it.
        for (size_t s = 0; s < states.size(); ++s)
            for (auto& cls : states[s].behaviours)
                if (auto b = StateMachineBehaviour::Create(cls)) layers_[l].behaviours[s].push_back(std::move(b));
    }
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

std::string Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return controller_->layers[layer].name;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int hash, int layer, float normalizedTime) {
    if (!controller_) return;
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        const int s = controller_->layers[l].FindState(hash);
        if (s < 0) continue;
        // Only noted here and carried out by the layer's next StepLayer, so a second Play before
        // then replaces the first. With a negative layer the first layer that has the state takes
        // the request.
        layers_[l].pendingState = s;
        layers_[l].pendingTime = normalizedTime;
        return;
    }
    Debug::LogWarning("Animator.Play: the controller " + controller_->name + " has no state with hash " +
                          std::to_string(hash) + (layer >= 0 ? " on layer " + std::to_string(layer) : ""),
                      this);
}

bool Animator::HasState(int layer, int hash) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return controller_->layers[layer].FindState(hash) >= 0;
}

AnimatorStateInfo Animator::StateInfo(int layer, int state) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const AnimatorState& s = controller_->layers[layer].states[state];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    info.speed = s.speed;
    const float len = s.motion ? s.motion->length() : 0.0f;
    info.loop = s.motion && s.motion->isLooping();
    // Seconds the state takes at its own speed: a 2 s clip at speed 0.5 lasts 4 s, and at speed 0
    // it never ends.
    info.length = s.speed != 0 ? len / std::fabs(s.speed) : std::numeric_limits<float>::infinity();
    // Measured against the clip's own length and not wrapped: 3 s into a 2 s clip gives 1.5, one
    // full cycle and a half. A state without a clip or length reports 1.
    info.normalizedTime = len > 0 ? static_cast<float>(layers_[layer].time / len) : 1.0f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return StateInfo(layer, layers_[layer].state);
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || layers_[layer].state < 0) return {};
    auto& clip = controller_->layers[layer].states[layers_[layer].state].motion;
    if (!clip) return {};
    // One clip at full weight, because a layer changes state at once and does not blend.
    return {AnimatorClipInfo{clip, 1.0f}};
}

int Animator::GetCurrentAnimatorClipInfoCount(int layer) const {
    return static_cast<int>(GetCurrentAnimatorClipInfo(layer).size());
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    // Gives the returned reference something to point to when there is no controller.
    static const std::vector<AnimatorControllerParameter> none;
    return controller_ ? controller_->parameters : none;
}

int Animator::ParameterIndex(std::string_view name, AnimatorControllerParameterType type) const {
    if (!controller_) return -1;
    const int i = controller_->FindParameter(StringToHash(name));
    // The type must match exactly: SetBool on a trigger warns and changes nothing. The getters
    // turn -1 into 0 or false.
    if (i < 0 || controller_->parameters[i].type != type) {
        Debug::LogWarning("Parameter '" + std::string(name) + "' does not exist.", this);
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view n, float v) {
    if (int i = ParameterIndex(n, AnimatorControllerParameterType::Float); i >= 0) values_[i].f = v;
}
float Animator::GetFloat(std::string_view n) const {
    int i = ParameterIndex(n, AnimatorControllerParameterType::Float);
    return i >= 0 ? values_[i].f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
    if (int i = ParameterIndex(n, AnimatorControllerParameterType::Int); i >= 0) values_[i].i = v;
}
int Animator::GetInteger(std::string_view n) const {
    int i = ParameterIndex(n, AnimatorControllerParameterType::Int);
    return i >= 0 ? values_[i].i : 0;
}
void Animator::SetBool(std::string_view n, bool v) {
    if (int i = ParameterIndex(n, AnimatorControllerParameterType::Bool); i >= 0) values_[i].b = v;
}
bool Animator::GetBool(std::string_view n) const {
    int i = ParameterIndex(n, AnimatorControllerParameterType::Bool);
    return i >= 0 && values_[i].b;
}
void Animator::SetTrigger(std::string_view n) {
    // Stays set across steps until a transition that names it is taken or ResetTrigger clears it.
    if (int i = ParameterIndex(n, AnimatorControllerParameterType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = ParameterIndex(n, AnimatorControllerParameterType::Trigger); i >= 0) values_[i].b = false;
}

// Steps by hand, on top of the steps AnimationSystem makes; both apply speed before calling Step.
void Animator::Update(float deltaTime) { Step(static_cast<double>(deltaTime) * speed); }

bool Animator::StillRunning(unsigned generation) const {
    return generation == controllerGeneration_ && StillPlaying(*this);
}

template <class F>
void Animator::CallBehaviours(int layer, int state, F&& f) {
    if (layers_[layer].behaviours[state].empty()) return;
    // A copy: a behaviour may change the controller, which drops the instances.
    auto list = layers_[layer].behaviours[state];
    // Taken once before the calls, so each behaviour gets the same snapshot even if an earlier one
    // changes something.
    const AnimatorStateInfo info = StateInfo(layer, state);
    for (auto& b : list) {
        try {
            f(*b, info);
        } catch (const std::exception& e) {
            Debug::LogException(e, this);
        }
    }
}

void Animator::Initialize() {
    initialized_ = true;
    const unsigned gen = controllerGeneration_;
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        if (layers_[l].state >= 0) continue;
        EnterState(l, controller_->layers[l].defaultState, 0.0f);
        // The new controller, if there is one, is initialized by a later Step, as Rebind cleared
        // initialized_.
        if (!StillRunning(gen)) return;
    }
}

void Animator::EnterState(int layer, int state, float normalizedTime) {
    LayerRun& run = layers_[layer];
    run.state = state;
    const auto& clip = controller_->layers[layer].states[state].motion;
    // An offset of 0.25 into a 2 s clip starts at 0.5 s.
    run.time = clip ? static_cast<double>(normalizedTime) * clip->length() : 0.0;
    // Lets an event lying exactly at the start time fire in the first Advance; later steps leave
    // out their start so that it does not fire twice.
    run.fresh = true;
    // Tells an Advance still firing the former state's events to stop. All fields are set before
    // the behaviours run, as they may query the animator or rebind it, after which run is no
    // longer valid.
    ++run.generation;
    CallBehaviours(layer, state, [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateEnter(*this, i, layer); });
}

void Animator::ExitState(int layer) {
    // The layer keeps this state until EnterState replaces it, so behaviours that query the
    // animator here still see the state being left.
    const int state = layers_[layer].state;
    if (state < 0) return;
    CallBehaviours(layer, state, [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateExit(*this, i, layer); });
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    // Every condition must hold, and a transition without conditions holds at once.
    for (const auto& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const auto type = controller_->parameters[c.parameter].type;
        // Thresholds are floats, so an int parameter is converted; beyond 16777216 neighbouring
        // ints can compare equal.
        const float n = type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = n > c.threshold; break;
            case AnimatorConditionMode::Less: ok = n < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = n == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = n != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    // Clears just the triggers named by the transition being taken; other set triggers wait for
    // theirs.
    for (const auto& c : t.conditions)
        if (controller_->parameters[c.parameter].type == AnimatorControllerParameterType::Trigger)
            values_[c.parameter].b = false;
}

bool Animator::TakeConditionTransition(int layer) {
    const AnimatorControllerLayer& def = controller_->layers[layer];
    const AnimatorStateTransition* take = nullptr;
    // Any-state transitions come before the state's own, and within a list the first that holds
    // wins. Those with an exit time are left to StepLayer.
    for (const auto& t : def.anyStateTransitions)
        if (!t.hasExitTime && ConditionsHold(t)) { take = &t; break; }
    if (!take)
        for (const auto& t : def.states[layers_[layer].state].transitions)
            if (!t.hasExitTime && ConditionsHold(t)) { take = &t; break; }
    if (!take) return false;
    const AnimatorStateTransition tr = *take;  // the controller may go while behaviours run
    const unsigned gen = controllerGeneration_;
    // Cleared before the behaviours run, so a trigger set again in OnStateExit or OnStateEnter is
    // kept for the next check.
    ConsumeTriggers(tr);
    ExitState(layer);
    // True although no new state was entered; callers must ask StillRunning before they touch the
    // layer again.
    if (!StillRunning(gen)) return true;
    EnterState(layer, tr.destination, tr.offset);
    return true;
}

void Animator::Advance(int layer, double delta) {
    LayerRun& run = layers_[layer];
    const double a = run.time;
    const double b = a + std::max(0.0, delta);
    const bool fromStart = run.fresh;
    // Stored before events fire, so receivers that read the state see the time reached by this
    // step.
    run.time = b;
    run.fresh = false;
    // Own reference, since an event may drop the controller that holds the clip.
    const auto clip = controller_->layers[layer].states[run.state].motion;
    if (!clip) return;
    const unsigned gen = controllerGeneration_;
    const unsigned layerGen = run.generation;
    PlayClipEvents(*clip, clip->isLooping(), a, b, fromStart, [&](const AnimationEvent& e) {
        DispatchClipEvent(*this, *clip, e);
        // Stops when the controller goes or the layer enters a state during the event, for
        // instance through a nested Update.
        return StillRunning(gen) && layers_[layer].generation == layerGen;
    });
}

void Animator::StepLayer(int layer, double dt) {
    const unsigned gen = controllerGeneration_;
    LayerRun& run = layers_[layer];
    if (run.pendingState >= 0) {
        const int s = run.pendingState;
        const float t = run.pendingTime;
        run.pendingState = -1;
        // Asking for the state already playing without giving a time lets it run on; with a time
        // it is left and entered again.
        if (s != run.state || t != kKeepTime) {
            ExitState(layer);
            if (!StillRunning(gen)) return;
            EnterState(layer, s, t == kKeepTime ? 0.0f : t);
            if (!StillRunning(gen)) return;
        }
    }
    // Time left in this step, before the state's own speed. Negative steps count as zero.
    double budget = std::max(0.0, dt);
    for (int taken = 0; taken < kMaxTransitions; ++taken) {
        if (!TakeConditionTransition(layer)) break;
        if (!StillRunning(gen)) return;
    }
    // Each round plays up to the earliest exit-time transition that is due, takes it, and carries
    // the remaining time into the new state.
    for (int taken = 0;; ++taken) {
        const AnimatorControllerLayer& def = controller_->layers[layer];
        const AnimatorState& st = def.states[layers_[layer].state];
        const double len = st.motion ? st.motion->length() : 0.0;
        const bool loop = st.motion && st.motion->isLooping() && len > 0;
        const double rate = std::max(0.0f, st.speed);
        const double now = layers_[layer].time;
        // The earliest exit-time transition whose conditions hold and that falls due in this step.
        const AnimatorStateTransition* best = nullptr;
        // Starting at the budget limits the choice to transitions due within this step, including
        // one due exactly at its end.
        double bestWait = budget;
        auto consider = [&](const AnimatorStateTransition& t) {
            if (!t.hasExitTime || !ConditionsHold(t)) return;
            double at = t.exitTime * len;
            // Below 1 an exit time comes round in each cycle: with length 2, exitTime 0.75 and
            // time 3.8, at goes from 1.5 to 5.5, the next pass after 3.8. From 1 up it counts from
            // the first cycle and stays due once passed.
            if (loop && t.exitTime < 1.0f && at < now) at += std::ceil((now - at) / len) * len;
            const double need = at - now;
            // Clip seconds become step seconds: 1.7 s to go at rate 2 waits 0.85. A point already
            // passed is due now. At rate 0 it is never reached, and budget + 1 puts it out of
            // range.
            double wait = need <= 0 ? 0 : (rate > 0 ? need / rate : budget + 1);
            // The strict comparison settles ties in favour of the transition looked at first, so
            // any-state ones win over the state's own.
            if (wait <= bestWait && (!best || wait < bestWait)) {
                best = &t;
                bestWait = wait;
            }
        };
        // After kMaxTransitions nothing is considered, so best stays null and the round below uses
        // up the time and ends the loop.
        if (taken < kMaxTransitions) {
            for (const auto& t : def.anyStateTransitions) consider(t);
            for (const auto& t : st.transitions) consider(t);
        }
        if (!best) {
            Advance(layer, budget * rate);
            break;
        }
        // Copied, because events fired by Advance may drop the controller that best points into.
        const AnimatorStateTransition tr = *best;
        // Events before the exit point fire while the old state is still current, ahead of
        // OnStateExit.
        Advance(layer, bestWait * rate);
        if (!StillRunning(gen)) return;
        // With a step of 0.5 and a wait of 0.2, the next state gets the other 0.3.
        budget -= bestWait;
        ConsumeTriggers(tr);
        ExitState(layer);
        if (!StillRunning(gen)) return;
        EnterState(layer, tr.destination, tr.offset);
        if (!StillRunning(gen)) return;
        // The new state's condition transitions are tried at once and use no time.
        for (int more = 0; more < kMaxTransitions && TakeConditionTransition(layer); ++more)
            if (!StillRunning(gen)) return;
    }
    if (!StillRunning(gen)) return;
    // Called once per step, for the state the layer ends in; states merely passed through get
    // enter and exit calls but no update.
    CallBehaviours(layer, layers_[layer].state,
                   [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateUpdate(*this, i, layer); });
}

void Animator::Step(double dt) {
    if (!controller_ || depth_ >= kMaxDepth || IsDestroyRequested()) return;
    ++depth_;
    // Lowers depth_ on every way out, early returns and exceptions included; a missed decrement
    // would in the end block all steps.
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth_};
    const unsigned gen = controllerGeneration_;
    if (!initialized_) {
        Initialize();
        if (!StillRunning(gen)) return;
    }
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        StepLayer(l, dt);
        if (!StillRunning(gen)) return;
    }
    // Reached only when every layer finished its step, so behaviours are not notified after an
    // aborted one.
    NotifyApplied(*this);
}

}  // namespace engine
