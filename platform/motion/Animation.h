#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/AnimationCurve.h"  // WrapMode
#include "platform/motion/AnimationClip.h"

namespace engine {

// The legacy animation component: plays one of its named clips at a time.
//   anim->AddClip(clip, "spin"); anim->Play("spin");
// Stepped by the frame's game time in the animation phase while active and enabled
// (AnimationSystem), firing the clip events it passes like the animator. A clip that
// does not loop stops at its end. Plays its default clip when enabled with
// playAutomatically. Main thread only.
class Animation : public Behaviour {
public:
    // The default clip (played by Play() and automatically).
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;
    // Default: each clip's own looping; Loop and PingPong loop every clip; Once and ClampForever never.
    WrapMode wrapMode = WrapMode::Default;

    // Adds (or replaces) the clip under name; the default clip needs no adding.
    void AddClip(std::shared_ptr<AnimationClip> c, std::string name);
    void RemoveClip(std::string_view name);
    // The clip under name (the default clip also under its own name), or null.
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    int GetClipCount() const { return static_cast<int>(clips_.size()); }
    // The named clips in the order added.
    const std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>>& clips() const { return clips_; }

    // Plays the default clip from its start; false when there is none.
    bool Play();
    // Plays the named clip from its start; false (with a warning) when there is none.
    bool Play(std::string_view name);
    void Stop();
    // Stops when name is what plays.
    void Stop(std::string_view name);
    bool isPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(std::string_view name) const;
    // Seconds played of the current clip (all cycles).
    double time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    void Step(double dt);
    bool Loops(const AnimationClip& c) const;

    std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> clips_;
    std::shared_ptr<AnimationClip> playing_;
    std::string playingName_;
    double time_ = 0.0;
    bool fresh_ = false;
    unsigned generation_ = 0;  // bumps on every Play and Stop
    int systemSlot_ = -1;
};

}  // namespace engine
