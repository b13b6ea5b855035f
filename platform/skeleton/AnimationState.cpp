/*
 * Plays animations on numbered tracks, blends from a replaced entry to its successor and reports
 * what happens to listeners. Update moves the clocks, ends finished mixes and starts queued
 * entries; Apply poses the skeleton and finds the events passed since the entry was last applied.
 * Both, like the calls that change tracks, only put callbacks in a shared queue, and Drain
 * delivers them once the tracks are consistent again. Entries are shared pointers, so a queued
 * callback keeps its entry alive after the track has dropped it.
 */
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "platform/skeleton/Skeleton.h"

namespace engine::skeleton {

float TrackEntry::AnimationTime() const {
    const float d = animation->duration;
    if (loop) return d > 0 ? std::fmod(trackTime, d) : 0.0f;
    return std::min(trackTime, d);
}

const std::string& TrackEntry::name() const { return animation->name; }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

void AnimationState::SetMix(const std::string& from, const std::string& to, float seconds) {
    const Animation* a = data_->FindAnimation(from);
    const Animation* b = data_->FindAnimation(to);
    // Unknown names are ignored and negative times become 0. The pair is ordered, so a mix from
    // walk to run says nothing about run to walk.
    if (a && b) mixes_[{a, b}] = std::max(seconds, 0.0f);
}

float AnimationState::GetMix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix : it->second;
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    return track >= 0 && track < static_cast<int>(tracks_.size()) ? tracks_[static_cast<size_t>(track)].get() : nullptr;
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const Animation* anim, bool loop, const TrackEntry* from) {
    auto e = std::make_shared<TrackEntry>();
    e->animation = anim;
    e->trackIndex = track;
    e->loop = loop;
    // Fixed when the entry is made; a later SetMix does not change it. With nothing to blend from
    // it is 0.
    e->mixDuration = from ? GetMix(from->animation, anim) : 0.0f;
    return e;
}

void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry) {
    // Skipped track numbers become null slots, which Update and Apply pass over.
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<size_t>(track) + 1);
    std::shared_ptr<TrackEntry> from = std::move(tracks_[static_cast<size_t>(track)]);
    if (from) {
        Queue(TrackEventKind::Interrupt, from);
        if (from->appliedTime < 0) {
            // Never shown: it ends at once and the new entry mixes from what it mixed from.
            Queue(TrackEventKind::End, from);
            from->next = nullptr;
            // Example: A is showing, B replaces it and C replaces B before any Apply. B gets
            // Interrupt and End, and C blends from A, the pose last seen.
            from = from->mixingFrom;
        }
        // Replacing an entry drops whatever was queued behind it. When Update starts a queued
        // entry, its own pointer keeps that entry alive here.
        if (from) from->next = nullptr;
    }
    entry->mixingFrom = from;
    entry->mixTime = 0;
    tracks_[static_cast<size_t>(track)] = entry;
    Queue(TrackEventKind::Start, entry);
}

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    const Animation* anim = data_->FindAnimation(name);
    if (!anim || track < 0) return nullptr;
    // The entry is made while the old one is still current, because its mix time depends on the
    // pair.
    auto entry = NewEntry(track, anim, loop, GetCurrent(track));
    SetCurrent(track, entry);
    Drain();
    return entry.get();
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* anim = data_->FindAnimation(name);
    if (!anim || track < 0) return nullptr;
    TrackEntry* last = GetCurrent(track);
    // On an empty track the entry becomes current at once and its Start is reported now, even if a
    // delay still holds back its playing.
    if (!last) {
        auto entry = NewEntry(track, anim, loop, nullptr);
        entry->delay = std::max(delay, 0.0f);
        SetCurrent(track, entry);
        Drain();
        return entry.get();
    }
    while (last->next) last = last->next.get();
    auto entry = NewEntry(track, anim, loop, last);
    // Counts from the end of the last entry's present cycle and starts early enough for the blend.
    // A looping 2 s animation at 5 s ends its cycle at 2 * (1 + 2) = 6, so delay 0 with a 0.2 s
    // mix gives 5.8.
    if (delay <= 0) {
        const float d = last->animation->duration;
        if (d > 0) delay += last->loop ? d * (1 + std::floor(last->trackTime / d)) : std::max(d, last->trackTime);
        else delay = last->trackTime;
        delay = std::max(delay - entry->mixDuration, 0.0f);
    }
    entry->delay = delay;
    last->next = entry;
    return entry.get();
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[static_cast<size_t>(track)]) return;
    std::shared_ptr<TrackEntry> e = std::move(tracks_[static_cast<size_t>(track)]);
    // Entries still being mixed out hang on the mixingFrom chain and must get their End too.
    for (auto cur = e; cur; cur = cur->mixingFrom) Queue(TrackEventKind::End, cur);
    e->next = nullptr;
    Drain();
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        std::shared_ptr<TrackEntry> current = tracks_[i];
        if (!current) continue;
        float d = delta * current->timeScale;
        if (current->delay > 0) {
            current->delay -= d;
            if (current->delay > 0) continue;
            // The time left after the delay ran out is played at once: 0.1 s of delay against a
            // 0.25 s step leaves 0.15 s.
            d = -current->delay;
            current->delay = 0;
        }
        // Checked before the clocks move, so the step that completes a mix is still applied and
        // the old entry ends in the next Update. Requiring mixTime above 0 keeps a replaced entry
        // for one step even without mix time, so its last events can be collected.
        if (current->mixingFrom && current->mixTime > 0 && current->mixTime >= current->mixDuration) {
            for (auto from = current->mixingFrom; from; from = from->mixingFrom) Queue(TrackEventKind::End, from);
            current->mixingFrom = nullptr;
        }
        current->trackTime += d;
        if (current->mixingFrom) {
            current->mixTime += d;
            // The entry mixed out runs on by its own time scale, not the current one's.
            current->mixingFrom->trackTime += delta * current->mixingFrom->timeScale;
        }
        if (auto next = current->next; next && current->trackTime >= next->delay) {
            // The overshoot carries over, so no time is lost: a delay of 2 reached at 2.3 starts
            // the next entry at 0.3, times its time scale.
            next->trackTime = (current->trackTime - next->delay) * next->timeScale;
            // From here the delay would be counted down again as a wait, and Apply would skip the
            // entry.
            next->delay = 0;
            SetCurrent(static_cast<int>(i), next);
            // Must follow SetCurrent, which sets mixTime to 0.
            next->mixTime = next->trackTime;
        }
    }
    // Delivered after the loop, so listeners cannot change the tracks while they are being walked.
    Drain();
}

void AnimationState::QueueEntryEvents(const std::shared_ptr<TrackEntry>& entry) {
    // Cycles a single huge step may report, so a stalled frame cannot flood Lua.
    constexpr int kMaxCycles = 1000;
    const Animation& anim = *entry->animation;
    const float d = anim.duration;
    const float last = entry->appliedTime;
    const float now = entry->trackTime;
    entry->appliedTime = now;
    // No progress means no events. On the first Apply last is -1, so even time 0 passes and events
    // there are reported.
    if (last >= 0 && now <= last) return;
    auto fire = [&](float from, float to) {
        scratch_.clear();
        anim.CollectEvents(from, to, scratch_);
        // Queue copies the event, so the shared scratch list can be refilled for the next range.
        for (auto& e : scratch_) Queue(TrackEventKind::Event, entry, &e);
    };
    if (!entry->loop || d <= 0) {
        fire(last, std::min(now, d));
        // Fires in the one step that crosses the end; afterwards last is at least d. A zero-length
        // animation, looping or not, completes on its first Apply.
        if (now >= d && last < d) Queue(TrackEventKind::Complete, entry);
        return;
    }
    const double first = last < 0 ? 0.0 : std::floor(last / d);
    const double lastCycle = std::floor(now / d);
    const double end = std::min(lastCycle, first + kMaxCycles);
    // Splits the step at cycle ends. With d = 1, last = 0.75 and now = 2.25 the ranges are 0.75 to
    // 1, -1 to 1 and -1 to 0.25, with a Complete after the first two. Starting at -1 takes in
    // events at time 0. Cycles beyond the cap are dropped for good, as appliedTime is already at
    // now.
    for (double c = first; c <= end; c += 1) {
        const float base = static_cast<float>(c * d);
        const float lo = c == first && last >= 0 ? last - base : -1.0f;
        const float hi = c == lastCycle ? now - base : d;
        fire(lo, hi);
        if (c < lastCycle) Queue(TrackEventKind::Complete, entry);
    }
}

bool AnimationState::Apply(Skeleton& skeleton) {
    bool applied = false;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        std::shared_ptr<TrackEntry> current = tracks_[i];
        if (!current || current->delay > 0) continue;
        float alpha = 1.0f;
        if (auto from = current->mixingFrom) {
            // The old entry is posed at full weight first and the current one blended over it; 0.1
            // s into a 0.4 s mix gives alpha 0.25.
            from->animation->Apply(skeleton, from->trackTime, from->loop, 1.0f);
            QueueEntryEvents(from);
            if (current->mixDuration > 0) alpha = std::min(1.0f, current->mixTime / current->mixDuration);
        }
        current->animation->Apply(skeleton, current->trackTime, current->loop, alpha);
        QueueEntryEvents(current);
        applied = true;
    }
    Drain();
    return applied;
}

void AnimationState::Queue(TrackEventKind kind, const std::shared_ptr<TrackEntry>& entry, const Event* e) {
    queue_.push_back(Pending{kind, entry, e ? *e : Event{}, e != nullptr});
}

void AnimationState::Drain() {
    // A listener that calls the state gets here again; its callbacks stay queued for the outer
    // loop, which keeps the order.
    if (draining_) return;
    draining_ = true;
    // Indexed loops: listeners may queue more, add or remove listeners.
    for (size_t q = 0; q < queue_.size(); ++q) {
        // Copied, as a listener may queue more and move the vector's storage; the listener below
        // is copied for the same reason.
        Pending p = queue_[q];
        for (size_t l = 0; l < listeners_.size(); ++l) {
            if (listeners_[l].first == 0) continue;  // removed during this drain
            Listener fn = listeners_[l].second;
            fn(p.kind, *p.entry, p.hasEvent ? &p.event : nullptr);
        }
    }
    queue_.clear();
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& l) { return l.first == 0; }),
                     listeners_.end());
    draining_ = false;
}

int AnimationState::AddListener(Listener listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    // Tokens start at 1, which leaves 0 free to mark removed listeners.
    return nextToken_++;
}

void AnimationState::RemoveListener(int token) {
    for (auto& l : listeners_)
        if (l.first == token) {
            l.first = 0;
            // During a drain the slot stays in place, so the indexes Drain is walking keep their
            // meaning; Drain erases it at the end.
            if (!draining_) l.second = nullptr;
        }
    if (!draining_)
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& l) { return l.first == 0; }),
                         listeners_.end());
}

}  // namespace engine::skeleton
