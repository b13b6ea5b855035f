/*
 * Builds a timeline and plays it as one tween. The adding calls end in a list sorted by start
 * time, and each may push the total duration out. While playing, the Tween base turns elapsed time
 * into a loop and a position, ApplyState splits that into moves within one loop, and Move drives
 * each item to its own local time. Building must be finished before the first advance, because
 * Locked refuses changes from then on.
 */
#include "platform/motion/Sequence.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/motion/TweenManager.h"
#include "platform/motion/Tweens.h"

namespace engine::tween {

namespace {
// Loops walked one by one in a single advance; older ones are skipped.
constexpr int kMaxLoopsPerAdvance = 64;

void Warn(const std::string& msg) {
    if (Tweens::logBehaviour != LogBehaviour::ErrorsOnly) Debug::LogWarning(msg);
}
}  // namespace

// The Callback type tag is what lets Move and KillChildren tell this item from a Tween before they
// cast it.
struct Sequence::CallbackItem final : SequenceableBase {
    explicit CallbackItem(TweenCallback c) : SequenceableBase(TweenType::Callback), cb(std::move(c)) {}
    TweenCallback cb;
};

Sequence::Sequence() : Tween(TweenType::Sequence) {}

std::shared_ptr<Sequence> Sequence::Create() {
    std::shared_ptr<Sequence> s(new Sequence());
    TweenManager::Get().Add(s);
    return s;
}

// A killed sequence refuses silently, while one that has started or is nested also warns. Nesting
// locks it because the outer sequence has already computed its end from the present duration.
bool Sequence::Locked(const char* what) const {
    if (!IsActive()) return true;
    if (startupDone_ || isSequenced()) {
        Warn(std::string("Sequence.") + what + ": the sequence has started or is nested and can no longer change");
        return true;
    }
    return false;
}

// Fixes t's place and takes it over. With at 1.5, a delay of 0.5 and two loops of 1 second, it
// ends at 1.5 + 0.5 + 2 = 4. A null t is ignored without a warning.
void Sequence::Place(float at, std::shared_ptr<Tween> t) {
    if (!t) return;
    if (t.get() == this || !t->IsActive() || t->isSequenced() || t->startupDone_) {
        Warn("Sequence: only a fresh tween (not started, killed or nested) can be added");
        return;
    }
    if (at < 0) at = 0;
    // From here on the tween's own Kill, Complete, Restart, SetLoops and SetDelay do nothing, so
    // the end computed below stays valid.
    t->isSequenced_ = true;
    t->delayComplete_ = true;
    t->isPlaying_ = true;
    // An endless tween has an infinite full duration, which would make the sequence infinite too.
    if (t->loops_ == -1) t->loops_ = 1;
    t->sequencedPosition_ = at;
    t->sequencedEndPosition_ = at + static_cast<float>(t->delay_ + t->FullDuration());
    lastInsertTime_ = at;
    duration_ = std::max(duration_, static_cast<double>(t->sequencedEndPosition_));
    // upper_bound puts an item after those with the same start, so ties run in the order they were
    // added.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](float a, const auto& item) { return a < item->sequencedPosition(); });
    items_.insert(pos, std::move(t));
}

Sequence& Sequence::Append(std::shared_ptr<Tween> t) {
    if (!Locked("Append")) Place(static_cast<float>(duration_), std::move(t));
    return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> t) {
    if (!Locked("Join")) Place(lastInsertTime_, std::move(t));
    return *this;
}

Sequence& Sequence::Insert(float atPosition, std::shared_ptr<Tween> t) {
    if (!Locked("Insert")) Place(atPosition, std::move(t));
    return *this;
}

Sequence& Sequence::AppendInterval(float interval) {
    if (Locked("AppendInterval")) return *this;
    // A Join after an interval therefore starts together with the interval, not after it.
    lastInsertTime_ = static_cast<float>(duration_);
    if (interval > 0) duration_ += interval;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    return InsertCallback(static_cast<float>(duration_), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atPosition, TweenCallback callback) {
    if (Locked("InsertCallback") || !callback) return *this;
    if (atPosition < 0) atPosition = 0;
    auto item = std::make_shared<CallbackItem>(std::move(callback));
    item->sequencedPosition_ = item->sequencedEndPosition_ = atPosition;
    lastInsertTime_ = atPosition;
    duration_ = std::max(duration_, static_cast<double>(atPosition));
    auto pos = std::upper_bound(items_.begin(), items_.end(), atPosition,
                                [](float a, const auto& it) { return a < it->sequencedPosition(); });
    items_.insert(pos, std::move(item));
    return *this;
}

// Odd yoyo loops are mirrored: with a duration of 2, position 0.5 of loop 1 is timeline time 1.5.
// Going backward takes a single silent move, however many loops lie between.
void Sequence::ApplyState(int fromLoop, double fromPos, int toLoop, double toPos, bool first, bool forward) {
    const double d = duration_;
    const bool yoyo = loopType() == LoopType::Yoyo;
    auto at = [&](int loop, double pos) { return yoyo && (loop % 2) == 1 ? d - pos : pos; };
    if (!forward) {
        Move(at(fromLoop, fromPos), at(toLoop, toPos), false, false);
        return;
    }
    if (fromLoop == toLoop) {
        Move(at(fromLoop, fromPos), at(toLoop, toPos), first, true);
        return;
    }
    // Finish the loop in progress, then walk the loops passed, the last partly.
    Move(at(fromLoop, fromPos), at(fromLoop, d), first, true);
    // Going from loop 0 to loop 100 resumes at loop 36; callbacks in the loops between are not
    // fired.
    const int firstLoop = std::max(fromLoop + 1, toLoop - kMaxLoopsPerAdvance);
    for (int loop = firstLoop; loop <= toLoop && IsActive(); ++loop) {
        const double end = loop == toLoop ? toPos : d;
        if (yoyo) {
            Move(at(loop, 0), at(loop, end), false, true);
        } else {
            // Rewind silently, then replay with the start included, so that a callback at time 0
            // fires in each restarted loop.
            Move(d, 0, false, false);
            if (IsActive()) Move(0, end, true, true);
        }
    }
}

void Sequence::Move(double p0, double p1, bool includeStart, bool callbacks) {
    const bool forward = p1 >= p0;
    const size_t n = items_.size();
    for (size_t k = 0; k < n && IsActive(); ++k) {
        // Going back, later items are undone first, so where two tweens write the same value the
        // earlier one has the last word.
        const size_t i = forward ? k : n - 1 - k;
        const std::shared_ptr<SequenceableBase> item = items_[i];
        const double s = item->sequencedPosition();
        if (item->tweenType() == TweenType::Callback) {
            if (forward && callbacks && (s > p0 || (includeStart && s == p0)) && s <= p1)
                Invoke(static_cast<CallbackItem&>(*item).cb);
            continue;
        }
        auto& t = static_cast<Tween&>(*item);
        if (!t.IsActive()) continue;
        if (!t.Alive()) {
            t.KillNow();
            continue;
        }
        const double start = s + t.delay_;
        if (p1 < start && !t.applied_) continue;  // not reached yet
        const double local = std::clamp(p1 - start, 0.0, t.FullDuration());
        // A finished tween must not write its end value again, or it would fight a later tween of
        // the same value.
        if (t.applied_ && t.fullElapsed_ == local) continue;
        t.GotoFull(local, callbacks && forward);
    }
}

void Sequence::KillChildren() {
    // KillNow is used because Kill ignores nested tweens.
    for (const auto& item : items_)
        if (item->tweenType() != TweenType::Callback) static_cast<Tween&>(*item).KillNow();
}

void Sequence::ReleaseValues() { items_.clear(); }

}  // namespace engine::tween
