/*
 * Holds the state and timing shared by tweeners and sequences. Step uses up the delay and passes
 * the rest to GotoFull, which turns a total elapsed time into a loop and a position, lets the
 * subclass apply them through ApplyState, and then fires callbacks. Killing, completing and
 * restarting go through the same state. Callbacks may kill the tween, so active_ is checked again
 * after them. A tween inside a sequence ignores outside control, because the sequence moves it
 * with GotoFull.
 */
#include "platform/motion/Tween.h"

#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "platform/motion/TweenManager.h"
#include "platform/motion/TweenParams.h"
#include "platform/motion/Tweens.h"

namespace engine::tween {

namespace {
// Loop ends reported per advance at most (a tiny duration against a long frame).
constexpr int kMaxLoopCallbacks = 1000;
}  // namespace


// A sequence always begins linear; a tweener takes the global default ease, or OutQuad when that
// is Unset.
Tween::Tween(TweenType type) : SequenceableBase(type) {
    const bool tweener = type == TweenType::Tweener;
    ease_ = tweener ? (Tweens::defaultEaseType == Ease::Unset ? Ease::OutQuad : Tweens::defaultEaseType) : Ease::Linear;
    autoKill_ = Tweens::defaultAutoKill;
    loopType_ = Tweens::defaultLoopType;
    const AutoPlay ap = Tweens::defaultAutoPlay;
    isPlaying_ = ap == AutoPlay::All || (tweener ? ap == AutoPlay::AutoPlayTweeners : ap == AutoPlay::AutoPlaySequences);
    createdFrame_ = Time::frameCount();
}

Tween::~Tween() = default;

Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    target_ = Handle<Object>(target);
    // The handle gives null both for no target and for a destroyed one; this flag lets Alive tell
    // them apart.
    hasTarget_ = target != nullptr;
    return *this;
}

// Values below -1 become -1 (endless) and 0 becomes 1. Leaving out the type resets it to the
// global default rather than keeping the earlier one. Nested tweens refuse, since their sequence
// has already reserved their time.
Tween& Tween::SetLoops(int loops, std::optional<LoopType> type) {
    if (isSequenced_ || !active_) return *this;
    loops_ = loops < -1 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type.value_or(Tweens::defaultLoopType);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (isSequenced_ || !active_ || startupDone_) return *this;
    // Negative and NaN delays both fail the comparison and become 0.
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetEase(Ease ease, std::optional<float> overshootOrAmplitude, float period) {
    if (!active_) return *this;
    if (ease == Ease::Unset) ease = tweenType_ == TweenType::Tweener ? Tweens::defaultEaseType : Ease::Linear;
    // INTERNAL_Custom stands for a curve or function, and this overload has neither, so it falls
    // back to Linear.
    ease_ = ease == Ease::INTERNAL_Custom ? Ease::Linear : ease;
    overshootOrAmplitude_ = overshootOrAmplitude;
    period_ = period;
    easeCurve_.reset();
    easeFunction_ = nullptr;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (!active_) return *this;
    ease_ = Ease::INTERNAL_Custom;
    // The curve is copied, so later changes to the caller's curve do not affect the tween.
    easeCurve_ = std::make_shared<const AnimationCurve>(curve);
    easeFunction_ = nullptr;
    return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
    if (!active_) return *this;
    // An empty function returns the tween to its default ease instead of failing when called.
    if (!ease) return SetEase(Ease::Unset);
    ease_ = Ease::INTERNAL_Custom;
    easeCurve_.reset();
    easeFunction_ = std::move(ease);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (active_) autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool isIndependentUpdate) {
    if (!active_) return *this;
    updateType_ = type;
    isIndependentUpdate_ = isIndependentUpdate;
    return *this;
}

Tween& Tween::SetUpdate(bool isIndependentUpdate) { return SetUpdate(updateType_, isIndependentUpdate); }

// Copies only the settings present in p, through the normal setters, so their refusals still hold:
// a nested tween keeps its loops and delay. A function wins over a curve, and a curve over a named
// ease. The loop type counts only together with a loop count, and guards are added to those
// already there.
Tween& Tween::SetAs(const TweenParams& p) {
    if (!active_) return *this;
    if (p.id) SetId(*p.id);
    if (p.target) SetTarget(p.target->get());
    if (p.loops) SetLoops(*p.loops, p.loopType);
    if (p.delay) SetDelay(*p.delay);
    if (p.easeFunction) SetEase(p.easeFunction);
    else if (p.easeCurve) SetEase(*p.easeCurve);
    else if (p.ease) SetEase(*p.ease, p.overshoot, p.period);
    if (p.autoKill) SetAutoKill(*p.autoKill);
    if (p.updateType) SetUpdate(*p.updateType, p.isIndependentUpdate);
    if (p.onStart) OnStart(p.onStart);
    if (p.onUpdate) OnUpdate(p.onUpdate);
    if (p.onStepComplete) OnStepComplete(p.onStepComplete);
    if (p.onComplete) OnComplete(p.onComplete);
    if (p.onKill) OnKill(p.onKill);
    for (const auto& g : p.guards) AddGuard(g);
    return *this;
}

Tween& Tween::OnStart(TweenCallback cb) {
    if (active_) onStart_ = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(TweenCallback cb) {
    if (active_) onUpdate_ = std::move(cb);
    return *this;
}
Tween& Tween::OnStepComplete(TweenCallback cb) {
    if (active_) onStepComplete_ = std::move(cb);
    return *this;
}
Tween& Tween::OnComplete(TweenCallback cb) {
    if (active_) onComplete_ = std::move(cb);
    return *this;
}
Tween& Tween::OnKill(TweenCallback cb) {
    if (active_) onKill_ = std::move(cb);
    return *this;
}
// Guards add up, and one returning false is enough to make Alive false.
Tween& Tween::AddGuard(std::function<bool()> alive) {
    if (active_ && alive) guards_.push_back(std::move(alive));
    return *this;
}

// A completed tween does not resume; it needs Restart.
void Tween::Play() {
    if (active_ && !isComplete_) isPlaying_ = true;
}

void Tween::Pause() {
    if (active_) isPlaying_ = false;
}

void Tween::TogglePause() {
    if (isPlaying_) Pause();
    else Play();
}

// An endless tween cannot complete, so it is killed where it stands even when complete is true.
void Tween::Kill(bool complete) {
    if (!active_ || isSequenced_) return;
    if (complete) {
        Complete();
        // Completing may already have killed the tween, through autoKill or a callback.
        if (!active_) return;
    }
    KillNow();
}

void Tween::KillNow() {
    if (!active_) return;
    Busy busy(*this);
    // Cleared before any callback runs, so a kill from inside onKill_ returns at once and the
    // callback fires a single time.
    active_ = false;
    isPlaying_ = false;
    KillChildren();
    Invoke(onKill_);
}

// Skips any delay left and jumps to the end with callbacks, which also kills the tween when
// autoKill is on.
void Tween::Complete() {
    if (!active_ || isSequenced_ || loops_ == -1 || isComplete_) return;
    delayComplete_ = true;
    GotoFull(FullDuration(), true);
}

void Tween::Restart(bool includeDelay) {
    if (!active_ || isSequenced_) return;
    // The rewind is silent, and a tween that has not been applied yet is left alone so that it
    // does not start early.
    if (applied_) GotoFull(0, false);
    if (!active_) return;
    if (includeDelay) {
        elapsedDelay_ = 0;
        delayComplete_ = delay_ <= 0;
    }
    // A zero-length tween comes out of GotoFull complete even at time 0, so the flag must be
    // cleared after the rewind.
    isComplete_ = false;
    isPlaying_ = true;
}

float Tween::Elapsed(bool includeLoops) const {
    return static_cast<float>(includeLoops ? fullElapsed_ : pos_);
}

float Tween::Duration(bool includeLoops) const {
    return static_cast<float>(includeLoops ? FullDuration() : duration_);
}

// Three loops of 1.5 seconds give 4.5. A zero duration is tested first, so a zero-length endless
// tween has length 0, not infinity.
double Tween::FullDuration() const {
    if (duration_ <= 0) return 0;
    if (loops_ == -1) return std::numeric_limits<double>::infinity();
    return duration_ * loops_;
}

// Only reports; killing is left to the caller, as in Sequence::Move.
bool Tween::Alive() const {
    if (hasTarget_ && !target_.get()) return false;
    for (const auto& g : guards_)
        if (!g()) return false;
    return true;
}

// Maps a position within the loop to the eased share of the way. A zero duration gives 1, which
// avoids the division and lands on the end.
float Tween::EasedShare(double pos) const {
    if (duration_ <= 0) return 1.0f;
    const float t = static_cast<float>(pos / duration_);
    if (ease_ == Ease::INTERNAL_Custom) {
        if (easeFunction_) {
            // A custom function receives seconds, not a share, and NaN when no overshoot was set.
            return easeFunction_(static_cast<float>(pos), static_cast<float>(duration_),
                                 overshootOrAmplitude_.value_or(std::numeric_limits<float>::quiet_NaN()), period_);
        }
        if (easeCurve_ && easeCurve_->length() > 0) {
            // The loop is stretched over the curve's whole time range: with a last key at 2, half
            // of the loop evaluates the curve at 1.
            const float end = (*easeCurve_)[easeCurve_->length() - 1].time;
            return easeCurve_->Evaluate(t * end);
        }
        return t;
    }
    return Evaluate(ease_, t, overshootOrAmplitude_, period_);
}

void Tween::Invoke(const TweenCallback& cb) {
    if (!cb) return;
    // A copy: the callback may replace itself or kill the tween while it runs.
    TweenCallback run = cb;
    run();
}

void Tween::Step(double dt) {
    if (!delayComplete_) {
        elapsedDelay_ += dt;
        if (elapsedDelay_ < delay_) return;
        // Time beyond the delay goes into the tween. With a delay of 0.5, 0.4 already waited and a
        // step of 0.25, the tween advances by 0.15.
        dt = elapsedDelay_ - delay_;
        elapsedDelay_ = delay_;
        delayComplete_ = true;
    }
    GotoFull(fullElapsed_ + dt, true);
}

// Moves the tween to total elapsed time to, clamped to its full length. With a duration of 1 and
// three loops, 2.25 becomes loop 2 at position 0.25 with two loops completed. Without callbacks it
// only sets values and state: nothing is reported and autoKill does not act.
void Tween::GotoFull(double to, bool callbacks) {
    if (!active_) return;
    Busy busy(*this);
    if (!startupDone_) {
        startupDone_ = true;
        Startup();
        if (!active_) return;
    }
    // Kept apart from startup, so a tween first moved silently still reports its start on its
    // first advance with callbacks.
    if (callbacks && !playedOnce_) {
        playedOnce_ = true;
        Invoke(onStart_);
        if (!active_) return;
    }
    const double full = FullDuration();
    if (!(to > 0)) to = 0;  // NaN too
    if (to > full) to = full;

    int toLoop = 0;
    double toPos = 0;
    int toCompleted = 0;
    bool complete = false;
    const int loops = loops_ == -1 ? 1 : loops_;
    if (duration_ <= 0) {
        toLoop = loops - 1;
        toCompleted = loops;
        complete = true;
    } else if (loops_ != -1 && to >= full) {
        // The end is the last loop at its full position, not the start of a loop that does not
        // exist: 3 of 3 is loop 2 at position 1.
        toLoop = loops - 1;
        toPos = duration_;
        toCompleted = loops;
        complete = true;
    } else {
        const double whole = std::floor(to / duration_);
        // Limits the loop index before the cast, since a long time over a tiny duration may not
        // fit an int.
        toLoop = whole >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() - 1 : static_cast<int>(whole);
        toPos = to - whole * duration_;
        toCompleted = toLoop;
    }

    // The old state is saved and the new one stored before ApplyState, so callbacks fired inside
    // it already see the new position.
    const bool first = !applied_;
    const bool forward = to >= fullElapsed_;
    const int fromLoop = loop_;
    const double fromPos = pos_;
    const int fromCompleted = completedLoops_;
    const bool wasComplete = isComplete_;
    applied_ = true;
    fullElapsed_ = to;
    loop_ = toLoop;
    pos_ = toPos;
    completedLoops_ = toCompleted;
    isComplete_ = complete;

    ApplyState(fromLoop, fromPos, toLoop, toPos, first, forward);
    if (!active_ || !callbacks) return;
    Invoke(onUpdate_);
    // Going from 0 to 3 completed loops in one advance reports three ends; moving backward gives a
    // negative count and reports none.
    const int ends = toCompleted - fromCompleted;
    for (int k = 0; k < ends && k < kMaxLoopCallbacks && active_; ++k) Invoke(onStepComplete_);
    if (!active_) return;
    if (complete && !wasComplete) {
        isPlaying_ = false;
        Invoke(onComplete_);
        // A nested tween stays alive after completing, because its sequence may rewind and replay
        // it.
        if (active_ && autoKill_ && !isSequenced_) KillNow();
    }
}

// Drops the callbacks and guards with whatever they captured; one holding a shared pointer to this
// tween would otherwise keep it alive. A second call does nothing.
void Tween::Release() {
    if (released_) return;
    released_ = true;
    onStart_ = onUpdate_ = onStepComplete_ = onComplete_ = onKill_ = nullptr;
    easeFunction_ = nullptr;
    guards_.clear();
    ReleaseValues();
}

}  // namespace engine::tween
