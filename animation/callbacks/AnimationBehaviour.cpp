/*
 * Turns what an animator does into calls of listeners registered by name. Waking rewrites the
 * controller's clips so that their events come back through OnAnimationEvent as EventCall or
 * AnimationComplete, while state changes arrive through StateChangeCall. States are known by hash
 * and completions by clip name, so two maps translate: RegisterCallBack fills hash to name, a
 * Start fills clip to hash, and AnimationComplete chains both. The parameter methods pass straight
 * to the animator; without one, the getters return false or zero.
 */
#include "animation/callbacks/AnimationBehaviour.h"

#include <algorithm>

#include "animation/callbacks/AnimationTransmitor.h"
#include "host/util/LogUtil.h"
#include "platform/core/GameObject.h"

namespace Corvina {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The clip's events with every free name turned into a named "EventCall" and a
// completion event added when it has none; unchanged when already rewritten.
void RewriteClip(engine::AnimationClip& clip) {
    engine::AnimationClip::Events out;
    bool hasComplete = false;
    bool changed = false;
    for (const auto& e : *clip.events()) {
        if (e.functionName == AnimationBehaviour::AnimationCompleteFuncName) {
            hasComplete = true;
            out.push_back(e);
        } else if (StartsWith(e.functionName, AnimationBehaviour::NoExchangeEventPrefix) ||
                   e.functionName == AnimationBehaviour::EventCallFuncName) {
            out.push_back(e);
        } else {
            // The copy keeps the time and the float, but the event's own string and integer are
            // overwritten. Shake at 0.1 s becomes EventCall at 0.1 s with string "Shake" and
            // integer 3.
            engine::AnimationEvent named = e;
            named.functionName = AnimationBehaviour::EventCallFuncName;
            named.stringParameter = e.functionName;
            named.intParameter = static_cast<int>(AnimationEventType::Event);
            out.push_back(std::move(named));
            changed = true;
        }
    }
    if (!hasComplete) {
        // A 0.5 s clip gets its completion at 0.5 - 0.016 = 0.484 s, a 0.01 s clip at 0.
        engine::AnimationEvent done;
        done.functionName = AnimationBehaviour::AnimationCompleteFuncName;
        done.stringParameter = clip.name;
        // A clip shorter than the lead would otherwise never report completion.
        done.time = std::max(0.0f, clip.length() - AnimationBehaviour::kCompleteLead);
        out.push_back(std::move(done));
        changed = true;
    }
    // An untouched clip is not written again, so its events version stays the same when a second
    // animator sharing it wakes.
    if (changed) clip.SetEvents(std::move(out));
}

}  // namespace

void AnimationBehaviour::Awake() {
    _animationTransmitor = GetComponent<AnimationTransmitor>();
    engine::Animator* a = Animator.get();
    // The transmitor is looked up before this exit, so it is found even while no controller is
    // set.
    if (!a || !a->runtimeAnimatorController()) return;
    for (auto& clip : a->runtimeAnimatorController()->animationClips()) RewriteClip(*clip);
}

void AnimationBehaviour::PlayAnimation(const std::string& name, bool) {
    if (auto* a = Animator.get()) a->Play(name);
}

void AnimationBehaviour::RegisterCallBack(AnimationEventType type, const std::string& name,
                                          std::shared_ptr<engine::ListenerCallback> cb) {
    // Events are matched by their string, so only state names need a hash. Unregistering leaves
    // the entry in place.
    if (type != AnimationEventType::Event) _hashToName[engine::Animator::StringToHash(name)] = name;
    AnimationBehaviourBase::RegisterCallBack(type, name, std::move(cb));
}

bool AnimationBehaviour::IsInState(const std::string& state) const {
    auto* a = Animator.get();
    return a && a->GetCurrentAnimatorStateInfo(0).shortNameHash == engine::Animator::StringToHash(state);
}

void AnimationBehaviour::UpdateAnimation(float d) {
    if (auto* a = Animator.get()) a->Update(d);
}

void AnimationBehaviour::SetTrigger(const std::string& key) {
    engine::Animator* a = Animator.get();
    if (!a) {
        LogUtil::Error("Set Trigger Error " + key);
        return;
    }
    a->SetTrigger(key);
    // The step can change state before this returns, so Leave and Start listeners may run inside
    // SetTrigger.
    if (a->isActiveAndEnabled()) a->Update(0);
}

void AnimationBehaviour::ResetTrigger(const std::string& key) {
    if (auto* a = Animator.get()) a->ResetTrigger(key);
}
void AnimationBehaviour::SetBool(const std::string& key, bool value) {
    if (auto* a = Animator.get()) a->SetBool(key, value);
}
bool AnimationBehaviour::GetBool(const std::string& key) const {
    auto* a = Animator.get();
    return a && a->GetBool(key);
}
void AnimationBehaviour::SetInt(const std::string& key, int value) {
    if (auto* a = Animator.get()) a->SetInteger(key, value);
}
int AnimationBehaviour::GetInt(const std::string& key) const {
    auto* a = Animator.get();
    return a ? a->GetInteger(key) : 0;
}
void AnimationBehaviour::SetFloat(const std::string& key, float value) {
    if (auto* a = Animator.get()) a->SetFloat(key, value);
}
float AnimationBehaviour::GetFloat(const std::string& key) const {
    auto* a = Animator.get();
    return a ? a->GetFloat(key) : 0.0f;
}

void AnimationBehaviour::EventCall(const engine::AnimationEvent& e) {
    InvokeAnimationCallback(AnimationEventType::Event, e.stringParameter);
    if (auto* t = _animationTransmitor.get()) t->ConstTransmitTrigger(e.stringParameter);
}

void AnimationBehaviour::StateChangeCall(AnimationEventType type, const engine::AnimatorStateInfo& stateInfo) {
    // Recorded before the name lookup below, so a state entered while its name is unregistered can
    // still report Complete once the name is added. If two states share a clip, the one entered
    // last owns the entry.
    if (type == AnimationEventType::Start) {
        if (auto* a = Animator.get()) {
            auto clips = a->GetCurrentAnimatorClipInfo(0);
            if (!clips.empty() && clips[0].clip) _clipToHash[clips[0].clip->name] = stateInfo.shortNameHash;
        }
    }
    auto it = _hashToName.find(stateInfo.shortNameHash);
    // A state whose name was not registered for Start, Complete or Leave ends here.
    if (it == _hashToName.end() || it->second.empty()) return;
    const std::string name = it->second;  // a copy: a listener may register more names
    InvokeAnimationCallback(type, name);
}

void AnimationBehaviour::AnimationComplete(const std::string& clipName) {
    std::string name;
    // For example, clip "intro" gives the hash stored when Intro was entered, and that hash gives
    // the name "Intro".
    if (auto c = _clipToHash.find(clipName); c != _clipToHash.end())
        if (auto n = _hashToName.find(c->second); n != _hashToName.end()) name = n->second;
    // Used when the clip was not recorded at a Start or its state has no registered name: the
    // state now current on layer 0 stands in.
    if (name.empty())
        if (auto* a = Animator.get())
            if (auto n = _hashToName.find(a->GetCurrentAnimatorStateInfo(0).shortNameHash); n != _hashToName.end())
                name = n->second;
    if (!name.empty()) InvokeAnimationCallback(AnimationEventType::Complete, name);
}

// Returns false for other names, including the Const events that waking leaves as they are.
bool AnimationBehaviour::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.functionName == AnimationCompleteFuncName) {
        AnimationComplete(e.stringParameter);
        return true;
    }
    if (e.functionName == EventCallFuncName) {
        EventCall(e);
        return true;
    }
    return false;
}

}  // namespace Corvina
