/*
 * Registers the script side of animators, controllers, clips, clip events and the legacy animation
 * with the Lua registry. Scripts handle assets as plain pointers while the engine holds them by
 * shared_ptr, so getters hand out get() and setters pass through Shared to join the existing
 * ownership. Events and state records are registered as values, assets and components as classes.
 * Small lambdas adapt signatures where strings, optional arguments or ownership differ. Several
 * properties are registered a second time under an m_ name and reach the same member or accessor.
 */
#include "platform/motion/AnimatorLua.h"  // first: the value conversions
#include "platform/lua/Registry.h"
#include "platform/motion/Animation.h"
#include "platform/motion/Animator.h"
#include "platform/motion/Animator_lua.h"

namespace engine {

namespace {
// Turns a plain pointer from Lua back into an owning one. It goes through the object's own
// shared_from_this, so the result shares the count already in use; building a new shared_ptr from
// p would start a second count and delete the object twice. Null stays null, which lets a setter
// clear a reference. The object must already be held by a shared_ptr.
template <class T>
std::shared_ptr<T> Shared(T* p) {
    return p ? std::static_pointer_cast<T>(static_cast<Object*>(p)->shared_from_this()) : nullptr;
}
}  // namespace

void ExposeAnimator(lua::Registry& r) {
    // A script gets a blank event from New, fills in its fields and hands it to a clip. The object
    // reference is a property rather than a field because the member owns its object and needs
    // Shared on the way in.
    r.Value<AnimationEvent>("Engine.AnimationEvent")
        .Static("New", [] { return AnimationEvent{}; })
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("intParameter", &AnimationEvent::intParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("time", &AnimationEvent::time)
        .Property("objectReferenceParameter", [](AnimationEvent& e) { return e.objectReferenceParameter.get(); },
                  [](AnimationEvent& e, Object* o) { e.objectReferenceParameter = Shared(o); });
    // Read-only, since the record is a copy and writing to it could not move the animator.
    r.Value<AnimatorStateInfo>("Engine.AnimatorStateInfo")
        .ReadOnlyField("shortNameHash", &AnimatorStateInfo::shortNameHash)
        .ReadOnlyField("fullPathHash", &AnimatorStateInfo::fullPathHash)
        .ReadOnlyField("tagHash", &AnimatorStateInfo::tagHash)
        .ReadOnlyField("normalizedTime", &AnimatorStateInfo::normalizedTime)
        .ReadOnlyField("length", &AnimatorStateInfo::length)
        .ReadOnlyField("speed", &AnimatorStateInfo::speed)
        .ReadOnlyField("loop", &AnimatorStateInfo::loop)
        .Method("IsName", [](AnimatorStateInfo& i, std::string n) { return i.IsName(n); })
        .Method("IsTag", [](AnimatorStateInfo& i, std::string n) { return i.IsTag(n); });
    r.Value<AnimatorClipInfo>("Engine.AnimatorClipInfo")
        .Property("clip", [](AnimatorClipInfo& i) { return i.clip.get(); })
        .ReadOnlyField("weight", &AnimatorClipInfo::weight);

    // The events getter returns a copy of the list, so changing that copy in a script leaves the
    // clip as it was. The list has to be assigned back, which goes through SetEvents.
    r.Class<AnimationClip, Object>("Engine.AnimationClip")
        .Property("length", &AnimationClip::length)
        .Property("isLooping", &AnimationClip::isLooping)
        .Field("frameRate", &AnimationClip::frameRate)
        .Property("events", [](AnimationClip& c) { return *c.events(); },
                  [](AnimationClip& c, std::vector<AnimationEvent> e) { c.SetEvents(std::move(e)); })
        .Method("AddEvent", &AnimationClip::AddEvent);
    r.Class<RuntimeAnimatorController, Object>("Engine.RuntimeAnimatorController")
        .Property("animationClips", [](RuntimeAnimatorController& c) {
            // Plain pointers for Lua, in the controller's own order; they add no ownership.
            std::vector<AnimationClip*> out;
            for (auto& clip : c.animationClips()) out.push_back(clip.get());
            return out;
        });
    r.Enum("Engine.AnimatorControllerParameterType", {{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}});
    // These numbers repeat the C++ enum AnimatorUpdateMode, so the two must change together.
    r.Enum("Engine.AnimatorUpdateMode", {{"Normal", 0}, {"AnimatePhysics", 1}, {"UnscaledTime", 2}});

    // Used for both runtimeAnimatorController and m_Controller, so that assigning either name runs
    // the full setter, with its reset of parameters and layers, instead of only replacing a
    // pointer.
    auto controllerGet = [](Animator& a) { return a.runtimeAnimatorController().get(); };
    auto controllerSet = [](Animator& a, RuntimeAnimatorController* c) { a.set_runtimeAnimatorController(Shared(c)); };
    r.Class<Animator, Behaviour>("Engine.Animator")
        .Static("StringToHash", [](std::string n) { return Animator::StringToHash(n); })
        .Property("runtimeAnimatorController", controllerGet, controllerSet)
        .Property("m_Controller", controllerGet, controllerSet)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("m_UpdateMode", &Animator::updateMode)
        .Property("layerCount", &Animator::layerCount)
        .Property("parameterCount", &Animator::parameterCount)
        .Property("isInitialized", &Animator::isInitialized)
        .Method("GetLayerName", &Animator::GetLayerName)
        .Method("Play",
                [](Animator& a, std::string n, std::optional<int> layer, std::optional<float> t) {
                    // Default arguments do not carry over to a binding, so they are spelled out
                    // here. Play("Open") from a script becomes Play("Open", -1, kKeepTime): the
                    // first layer that has the state, without restarting it if it already plays.
                    a.Play(n, layer.value_or(-1), t.value_or(Animator::kKeepTime));
                })
        .Method("Play",
                [](Animator& a, int hash, std::optional<int> layer, std::optional<float> t) {
                    a.Play(hash, layer.value_or(-1), t.value_or(Animator::kKeepTime));
                })
        .Method("HasState", &Animator::HasState)
        .Method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo)
        .Method("GetCurrentAnimatorClipInfo", &Animator::GetCurrentAnimatorClipInfo)
        .Method("GetCurrentAnimatorClipInfoCount", &Animator::GetCurrentAnimatorClipInfoCount)
        .Method("SetFloat", [](Animator& a, std::string n, float v) { a.SetFloat(n, v); })
        .Method("GetFloat", [](Animator& a, std::string n) { return a.GetFloat(n); })
        .Method("SetInteger", [](Animator& a, std::string n, int v) { a.SetInteger(n, v); })
        .Method("GetInteger", [](Animator& a, std::string n) { return a.GetInteger(n); })
        .Method("SetBool", [](Animator& a, std::string n, bool v) { a.SetBool(n, v); })
        .Method("GetBool", [](Animator& a, std::string n) { return a.GetBool(n); })
        .Method("SetTrigger", [](Animator& a, std::string n) { a.SetTrigger(n); })
        .Method("ResetTrigger", [](Animator& a, std::string n) { a.ResetTrigger(n); })
        .Method("Update", &Animator::Update)
        .Method("Rebind", &Animator::Rebind);

    auto clipGet = [](Animation& a) { return a.clip.get(); };
    // Replaces only the clip member; the clip is not added to the named clips here.
    auto clipSet = [](Animation& a, AnimationClip* c) { a.clip = Shared(c); };
    // Lists the clips without the names they were added under.
    auto clipsGet = [](Animation& a) {
        std::vector<AnimationClip*> out;
        for (auto& [n, c] : a.clips()) out.push_back(c.get());
        return out;
    };
    // Replaces the whole set of named clips: the old ones are removed first, then the list is
    // added.
    auto clipsSet = [](Animation& a, std::vector<AnimationClip*> list) {
        // Walks a copy, because RemoveClip changes the container that clips() shows and would
        // upset a loop running over it.
        for (auto& [n, c] : std::vector(a.clips())) a.RemoveClip(n);
        // Each clip is added under its own name, and null entries are skipped. A clip named "walk"
        // that had been added as "w" is therefore found as "walk" after its list is read and
        // assigned back.
        for (auto* c : list)
            if (c) a.AddClip(Shared(c), c->name);
    };
    r.Enum("Engine.WrapMode", {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    r.Class<Animation, Behaviour>("Engine.Animation")
        .Property("clip", clipGet, clipSet)
        .Property("m_Animation", clipGet, clipSet)
        .Property("m_Animations", clipsGet, clipsSet)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("m_PlayAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("m_WrapMode", &Animation::wrapMode)
        .Property("isPlaying", &Animation::isPlaying)
        .Method("Play", [](Animation& a) { return a.Play(); })
        .Method("Play", [](Animation& a, std::string n) { return a.Play(n); })
        .Method("Stop", [](Animation& a) { a.Stop(); })
        .Method("Stop", [](Animation& a, std::string n) { a.Stop(n); })
        .Method("IsPlaying", [](Animation& a, std::string n) { return a.IsPlaying(n); })
        .Method("AddClip", [](Animation& a, AnimationClip* c, std::string n) { a.AddClip(Shared(c), n); })
        .Method("RemoveClip", [](Animation& a, std::string n) { a.RemoveClip(n); })
        .Method("GetClip", [](Animation& a, std::string n) { return a.GetClip(n).get(); })
        .Method("GetClipCount", &Animation::GetClipCount);
}

}  // namespace engine
