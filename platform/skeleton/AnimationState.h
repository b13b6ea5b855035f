#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Skeleton;

// One animation playing on a track.
struct TrackEntry {
    const Animation* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float delay = 0;          // seconds of the previous entry's track time before this one starts
    float trackTime = 0;      // seconds played
    float timeScale = 1;
    float mixDuration = 0;    // seconds to blend in from mixingFrom
    float mixTime = 0;
    float appliedTime = -1;   // track time at the last Apply; -1 before the first
    std::shared_ptr<TrackEntry> mixingFrom;
    std::shared_ptr<TrackEntry> next;  // queued by AddAnimation

    // Animation time of the current track time (wrapped when looping, clamped at the end).
    float AnimationTime() const;
    const std::string& name() const;
};

enum class TrackEventKind { Start, Interrupt, End, Complete, Event };

// Tracks of animations applied to a skeleton, with mixing between an entry and the
// one it replaced:
//   AnimationState state(data); state.SetAnimation(0, "idle", true);
//   each frame: state.Update(dt); state.Apply(skeleton); skeleton.UpdateWorldTransform();
// Callbacks are queued and delivered after the call that caused them, in this order:
// Interrupt of the replaced entry, Start of the new one (SetAnimation, or Update when a
// queued entry begins); during Apply per track the events of the entry mixed out and
// its Complete, then the current entry's events up to a cycle's end, its Complete,
// then the events of the next cycle; End of an entry when its mix-out finishes (the
// Update after it was replaced, with no mix time), when ClearTrack removes it, or when
// it is replaced before it was ever applied (then Interrupt, End, Start). Complete
// fires once per finished cycle of a looping entry and once at the end of one that
// does not loop; a listener may add and remove listeners and call the state.
class AnimationState {
public:
    using Listener = std::function<void(TrackEventKind, TrackEntry&, const Event*)>;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    float timeScale = 1;
    float defaultMix = 0;
    // Mix seconds from one animation to another (else defaultMix).
    void SetMix(const std::string& from, const std::string& to, float seconds);
    float GetMix(const Animation* from, const Animation* to) const;

    // Replaces what plays on track; null when no animation has that name.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    // Queues after what plays on track (delay ≤ 0: from its end, plus delay).
    TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;

    void Update(float delta);
    // Poses skeleton from the tracks in track order; false when no track plays.
    bool Apply(Skeleton& skeleton);

    // Adds a listener of every kind; returns a token for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int token);

private:
    void SetCurrent(int track, std::shared_ptr<TrackEntry> entry);
    std::shared_ptr<TrackEntry> NewEntry(int track, const Animation* anim, bool loop, const TrackEntry* from);
    void QueueEntryEvents(const std::shared_ptr<TrackEntry>& entry);
    void Queue(TrackEventKind kind, const std::shared_ptr<TrackEntry>& entry, const Event* e = nullptr);
    void Drain();

    struct Pending {
        TrackEventKind kind;
        std::shared_ptr<TrackEntry> entry;
        Event event;
        bool hasEvent;
    };
    std::shared_ptr<const SkeletonData> data_;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::vector<Pending> queue_;
    std::vector<Event> scratch_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextToken_ = 1;
    bool draining_ = false;
};

}  // namespace engine::skeleton
