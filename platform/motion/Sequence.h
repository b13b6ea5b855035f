#pragma once
#include <memory>
#include <vector>

#include "platform/motion/Tween.h"

namespace engine::tween {

// A timeline of tweens, intervals and callbacks played as one tween. Items are
// placed in seconds from the sequence's start; a nested tween's delay is part of
// its place, endless loops inside count as one loop. A nested tween reads its
// start value when the timeline first reaches it. Only a sequence that has not
// started (and is not itself nested) can be changed; the tweens added must be
// fresh (not started, not killed, not in another sequence). Callbacks fire when
// the play head passes their time going forward. The ease setting is ignored:
// the timeline runs linearly.
class Sequence : public Tween {
public:
    // An empty sequence, advanced by the tween manager from the next frame on.
    static std::shared_ptr<Sequence> Create();

    // Adds t at the end.
    Sequence& Append(std::shared_ptr<Tween> t);
    // Adds t where the last added item (tween, interval or callback) starts.
    Sequence& Join(std::shared_ptr<Tween> t);
    // Adds t at atPosition seconds.
    Sequence& Insert(float atPosition, std::shared_ptr<Tween> t);
    // Adds seconds of nothing at the end.
    Sequence& AppendInterval(float interval);
    // Adds a callback at the end.
    Sequence& AppendCallback(TweenCallback callback);
    // Adds a callback at atPosition seconds.
    Sequence& InsertCallback(float atPosition, TweenCallback callback);

protected:
    Sequence();
    void ApplyState(int fromLoop, double fromPos, int toLoop, double toPos, bool first, bool forward) override;
    void KillChildren() override;
    void ReleaseValues() override;

private:
    struct CallbackItem;
    bool Locked(const char* what) const;
    void Place(float at, std::shared_ptr<Tween> t);
    // Moves the play head from p0 to p1 inside one loop; includeStart: items at
    // exactly p0 count as passed; callbacks: fire callbacks (forward only).
    void Move(double p0, double p1, bool includeStart, bool callbacks);

    std::vector<std::shared_ptr<SequenceableBase>> items_;  // by start time, stable
    float lastInsertTime_ = 0;
};

}  // namespace engine::tween
