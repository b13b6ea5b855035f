/*
 * Plays one clip at a time by moving a clock along it and firing the events the clock passes. Play
 * and Stop only set the playback state; Step, called by AnimationSystem between OnEnable and
 * OnDisable, moves the time. Event receivers may call Play or Stop in the middle of a step, so
 * both bump generation_, and Step compares it to see whether its playback is still the current
 * one.
 */
#include "platform/motion/Animation.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/motion/AnimationDispatch.h"
#include "platform/motion/AnimationSystem.h"

namespace engine {

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string n) {
    if (!c) return;
    for (auto& [k, v] : clips_)
        if (k == n) {
            // Replacing keeps the entry's place in the order and leaves a playback of the old clip
            // running, as playing_ holds its own reference.
            v = std::move(c);
            return;
        }
    clips_.emplace_back(std::move(n), std::move(c));
}

void Animation::RemoveClip(std::string_view n) {
    std::erase_if(clips_, [&](const auto& e) { return e.first == n; });
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view n) const {
    for (auto& [k, v] : clips_)
        if (k == n) return v;
    // Names in the list win; the default clip answers to its own name only when no entry has that
    // name.
    if (clip && clip->name == n) return clip;
    return nullptr;
}

bool Animation::Play() {
    if (!clip) return false;
    ++generation_;
    playing_ = clip;
    playingName_ = clip->name;
    time_ = 0;
    fresh_ = true;
    return true;
}

bool Animation::Play(std::string_view n) {
    auto c = GetClip(n);
    // A failed lookup returns before any state changes, so what was playing goes on.
    if (!c) {
        Debug::LogWarning("The animation state " + std::string(n) + " could not be played because it couldn't be found!",
                          this);
        return false;
    }
    ++generation_;
    playing_ = std::move(c);
    playingName_ = std::string(n);
    time_ = 0;
    fresh_ = true;
    return true;
}

void Animation::Stop() {
    ++generation_;
    playing_.reset();
    playingName_.clear();
    time_ = 0;
}

void Animation::Stop(std::string_view n) {
    if (playing_ && playingName_ == n) Stop();
}

bool Animation::IsPlaying(std::string_view n) const { return playing_ && playingName_ == n; }

bool Animation::Loops(const AnimationClip& c) const {
    switch (wrapMode) {
        case WrapMode::Loop:
        // PingPong only counts as looping here; Step moves time forward for it as for Loop.
        case WrapMode::PingPong: return true;
        case WrapMode::Once:
        case WrapMode::ClampForever: return false;
        default: return c.isLooping();
    }
}

void Animation::OnEnable() {
    systemSlot_ = AnimationSystem::Get().Add(this);
    // A clip started before enabling is kept rather than replaced by the default one.
    if (playAutomatically && clip && !playing_) Play();
}

void Animation::OnDisable() {
    AnimationSystem::Get().Remove(this, systemSlot_);
    systemSlot_ = -1;
    // The engine rewinds a legacy animation that is switched off.
    if (playing_) Stop();
}

void Animation::Step(double dt) {
    if (!playing_) return;
    // Own reference: a receiver may stop or replace the clip while its events are still being
    // walked.
    auto c = playing_;
    const unsigned gen = generation_;
    const double a = time_;
    double b = a + std::max(0.0, dt);
    // A clip of zero length never loops, so it ends in its first step.
    const bool loops = Loops(*c) && c->length() > 0;
    const bool ends = !loops && b >= c->length();
    // Capped to the end: with length 0.5, time 0.3 and dt 0.3, b goes from 0.6 to 0.5, and an
    // event at 0.5 still fires.
    if (ends) b = c->length();
    const bool fromStart = fresh_;
    fresh_ = false;
    // Stored before the events fire, so a receiver that calls Play sets a new time and fresh_ flag
    // that this step does not overwrite.
    time_ = b;
    PlayClipEvents(*c, loops, a, b, fromStart, [&](const AnimationEvent& e) {
        DispatchClipEvent(*this, *c, e);
        return generation_ == gen && StillPlaying(*this);
    });
    if (!StillPlaying(*this)) return;
    // The generation test spares a clip that a receiver has just started. Under ClampForever the
    // clip stays playing at its end, and later steps fire nothing because no event lies beyond
    // that time.
    if (generation_ == gen && ends && !(wrapMode == WrapMode::ClampForever)) Stop();
    NotifyApplied(*this);
}

}  // namespace engine
