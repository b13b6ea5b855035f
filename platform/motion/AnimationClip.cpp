/*
 * Holds a clip's length, looping flag and time-sorted events, and builds clips from JSON. Event
 * changes go through SetEvents, which sorts and swaps in a new immutable list, so playback that
 * holds the old list is undisturbed. FromJson checks the whole description before it hands out a
 * clip and turns exceptions into a null result with a message.
 */
#include "platform/motion/AnimationClip.h"

#include <algorithm>

#include "platform/motion/MotionJson.h"

namespace engine {

// A negative length becomes 0. The event list starts empty but not null, so callers of events()
// can dereference it.
AnimationClip::AnimationClip(std::string clipName, float length, bool loop)
    : length_(length < 0 ? 0 : length), loop_(loop), events_(std::make_shared<const Events>()) {
    name = std::move(clipName);
}

void AnimationClip::SetEvents(Events events) {
    // PlayClipEvents stops at the first event past its end time, so an unsorted list would lose
    // events.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    events_ = std::make_shared<const Events>(std::move(events));
    ++version_;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // The shared list is const, so adding copies it, appends and sorts again. For many events one
    // SetEvents call is cheaper and bumps the version once.
    Events all = *events_;
    all.push_back(std::move(e));
    SetEvents(std::move(all));
}

bool AnimationClip::MarkUnhandledEventReported(const std::string& functionName) {
    // Remembers names per clip, not per object: once a name is reported, other objects playing
    // this clip get false for it as well.
    if (std::find(reportedUnhandled_.begin(), reportedUnhandled_.end(), functionName) != reportedUnhandled_.end())
        return false;
    reportedUnhandled_.push_back(functionName);
    return true;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& assetName, std::string_view json,
                                                       std::string* error, const ObjectResolver& resolveObject) {
    using namespace motionjson;
    try {
        rapidjson::Document d;
        ParseObject(d, json);
        const double length = Number(d, "length", 0, true);
        if (length < 0) throw MotionJsonError("\"length\" must not be negative");
        // Derives a name from the asset path: "hero/run.v2.json" loses its folder and last
        // extension and becomes "run.v2". A dot in first place is kept, so the name cannot become
        // empty that way.
        std::string clipName = assetName;
        if (auto slash = clipName.find_last_of('/'); slash != std::string::npos) clipName.erase(0, slash + 1);
        if (auto dot = clipName.rfind('.'); dot != std::string::npos && dot > 0) clipName.erase(dot);
        auto clip = std::make_shared<AnimationClip>(String(d, "name", clipName), static_cast<float>(length),
                                                    Bool(d, "loop", false));
        clip->frameRate = static_cast<float>(Number(d, "frameRate", 60));
        Events events;
        if (const Value* list = Array(d, "events")) {
            for (const auto& ev : list->GetArray()) {
                if (!ev.IsObject()) throw MotionJsonError("every event must be an object");
                AnimationEvent e;
                e.functionName = String(ev, "functionName", "", true);
                if (e.functionName.empty()) throw MotionJsonError("an event has an empty \"functionName\"");
                e.time = static_cast<float>(Number(ev, "time", 0, true));
                // Both sides are compared as float. Against the double, an event at 0.1 in a clip
                // of length 0.1 would be refused, because 0.1 rounded to float is slightly larger.
                if (e.time < 0 || e.time > static_cast<float>(length))
                    throw MotionJsonError("event \"" + e.functionName + "\" lies outside the clip (time " +
                                          std::to_string(e.time) + ")");
                e.stringParameter = String(ev, "stringParameter", "");
                // Clamped before the cast, since converting an out-of-range double to int is
                // undefined: 3000000000 becomes 2147483647. Fractions are cut off.
                e.intParameter = static_cast<int>(std::clamp(Number(ev, "intParameter", 0), -2147483648.0, 2147483647.0));
                e.floatParameter = static_cast<float>(Number(ev, "floatParameter", 0));
                const std::string ref = String(ev, "objectReferenceParameter", "");
                // Without a resolver the reference stays null and the clip still loads; with one,
                // an asset that cannot be found fails the whole clip.
                if (!ref.empty() && resolveObject) {
                    e.objectReferenceParameter = resolveObject(ref);
                    if (!e.objectReferenceParameter)
                        throw MotionJsonError("event \"" + e.functionName + "\" names the missing asset " + ref);
                }
                events.push_back(std::move(e));
            }
        }
        clip->SetEvents(std::move(events));
        return clip;
    } catch (const std::exception& e) {
        // error may be null when the caller does not want the reason.
        if (error) *error = "animation clip " + assetName + ": " + e.what();
        return nullptr;
    }
}

}  // namespace engine
