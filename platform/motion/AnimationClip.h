#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/motion/AnimationEvent.h"

namespace engine {

// A timeline of events with a length: AnimationClip::FromJson builds one from its
// description (docs/animation-assets.md). Clips belong to their controller asset
// and are shared by every animator that uses it; changing a clip's events changes
// them for all. Main thread only.
class AnimationClip : public Object {
public:
    using Events = std::vector<AnimationEvent>;

    AnimationClip(std::string clipName, float length, bool loop);

    float length() const { return length_; }
    bool isLooping() const { return loop_; }
    float frameRate = 60.0f;

    // The events in time order. The returned list stays valid (unchanged) while held,
    // even when the clip's events are replaced meanwhile.
    std::shared_ptr<const Events> events() const { return events_; }
    // Replaces every event; they are kept sorted by time (stable for equal times).
    void SetEvents(Events events);
    void AddEvent(AnimationEvent e);
    // Bumps on every change of the events.
    int eventsVersion() const { return version_; }

    // From a clip description; null with the reason in error (naming assetName).
    // resolveObject gives the asset an event's "objectReferenceParameter" path names
    // (may be empty: such events then carry none).
    using ObjectResolver = std::function<std::shared_ptr<Object>(const std::string& assetPath)>;
    static std::shared_ptr<AnimationClip> FromJson(const std::string& assetName, std::string_view json,
                                                   std::string* error, const ObjectResolver& resolveObject = {});

    // True the first time a function name is reported as having no receiver on an
    // object playing this clip, false afterwards (such names are logged once).
    bool MarkUnhandledEventReported(const std::string& functionName);

private:
    std::vector<std::string> reportedUnhandled_;
    float length_;
    bool loop_;
    std::shared_ptr<const Events> events_;
    int version_ = 0;
};

}  // namespace engine
