#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/motion/Ease.h"
#include "platform/motion/EaseFactory.h"
#include "platform/motion/SequenceableBase.h"
#include "platform/motion/TweenCallback.h"
#include "platform/motion/TweenEnums.h"

namespace engine::tween {

class TweenParams;

// Something that changes over time: a Tweener (one value) or a Sequence (a timeline
// of tweens and callbacks). Tweens are made by the factories (Tweens, the shortcut
// extensions, VirtualTween), start playing on their own in the frame after they are
// made and advance once per frame in their update phase. A killed tween stays
// inert: every call on it does nothing, and it no longer holds its callbacks.
//
// Time: a tween waits `delay` seconds once, then plays `loops` loops of `duration`
// seconds each (-1: for ever). Settings are changed through the Set... members;
// loops and delay are fixed once the tween sits in a sequence.
class Tween : public SequenceableBase, public std::enable_shared_from_this<Tween> {
public:
    ~Tween() override;

    // ---- settings (each returns the tween for chaining)
    Tween& SetId(std::string id);
    // Links the tween to an engine object: it is killed when the object is destroyed,
    // and Tweens::Kill(target) finds it.
    Tween& SetTarget(Object* target);
    // loops: -1 for ever, 0 counts as 1. type: the library default when not given.
    Tween& SetLoops(int loops, std::optional<LoopType> type = {});
    // Seconds to wait before the first loop (ignored once in a sequence).
    Tween& SetDelay(float seconds);
    // A standard ease; overshootOrAmplitude and period as for Evaluate.
    Tween& SetEase(Ease ease, std::optional<float> overshootOrAmplitude = {}, float period = 0.0f);
    // The curve as the ease: progress 0..1 is spread over the curve's key range.
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetEase(EaseFunction ease);
    // Whether the tween is killed when it completes (default: Tweens::defaultAutoKill).
    Tween& SetAutoKill(bool autoKill = true);
    // The update phase, and whether it ignores the game's time scale.
    Tween& SetUpdate(UpdateType type, bool isIndependentUpdate = false);
    Tween& SetUpdate(bool isIndependentUpdate);
    // Copies every setting that params carries.
    Tween& SetAs(const TweenParams& params);
    // Called once, when the tween first starts (after the delay).
    Tween& OnStart(TweenCallback cb);
    // Called after every advance while playing.
    Tween& OnUpdate(TweenCallback cb);
    // Called at the end of every loop, the last included.
    Tween& OnStepComplete(TweenCallback cb);
    // Called when the last loop ends.
    Tween& OnComplete(TweenCallback cb);
    // Called when the tween is killed (also when it kills itself on completion).
    Tween& OnKill(TweenCallback cb);
    // A condition asked before every advance: false kills the tween. Used for
    // callbacks that can go stale (Lua functions of a rebuilt environment).
    Tween& AddGuard(std::function<bool()> alive);

    // Speed factor of this tween (1: normal).
    float timeScale = 1.0f;

    // ---- control
    // Resumes a paused tween (nothing once complete or killed).
    void Play();
    void Pause();
    void TogglePause();
    // Kills the tween; with complete, first moves it to its end (callbacks fire).
    // Tweens inside a sequence are killed only with their sequence.
    void Kill(bool complete = false);
    // Moves the tween to its end at once, firing its callbacks (not for endless loops).
    void Complete();
    // Back to the start and playing; includeDelay waits the delay again.
    void Restart(bool includeDelay = true);

    // ---- state
    bool IsActive() const { return active_; }
    bool IsPlaying() const { return active_ && isPlaying_; }
    bool IsComplete() const { return active_ && isComplete_; }
    // Seconds played (the delay excluded): in all loops, or in the current one.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const { return completedLoops_; }
    int Loops() const { return loops_; }
    float Delay() const { return static_cast<float>(delay_); }
    LoopType loopType() const { return loopType_; }
    Ease easeType() const { return ease_; }
    UpdateType updateType() const { return updateType_; }
    bool isIndependentUpdate() const { return isIndependentUpdate_; }
    bool autoKill() const { return autoKill_; }
    const std::string& id() const { return id_; }
    // The linked object, or null (none, or destroyed).
    Object* target() const { return target_.get(); }
    // True while the tween is part of a sequence.
    bool isSequenced() const { return isSequenced_; }

protected:
    explicit Tween(TweenType type);

    // Reads start values; called once, when the tween is first reached.
    virtual void Startup() {}
    // Applies the state at (toLoop, toPos) coming from (fromLoop, fromPos).
    // first: nothing was applied before; forward: time moved forward.
    virtual void ApplyState(int fromLoop, double fromPos, int toLoop, double toPos, bool first, bool forward) = 0;
    // Kills what the tween drives (a sequence's tweens), right at its kill.
    virtual void KillChildren() {}
    // Drops getters, setters and nested tweens once the tween is dead and idle.
    virtual void ReleaseValues() {}

    // The eased share (0..1, beyond for overshooting eases) at pos seconds of a loop.
    float EasedShare(double pos) const;
    // Moves to `to` seconds of play (all loops, clamped to the full duration).
    // With callbacks, fires start, update, loop and complete callbacks.
    void GotoFull(double to, bool callbacks);
    // Kills without the sequence check (a sequence's own tweens, dead targets).
    void KillNow();
    // Target and guards still fine.
    bool Alive() const;
    // Duration of all loops (endless: infinity).
    double FullDuration() const;
    void Invoke(const TweenCallback& cb);

    // Held while running code that may kill the tween: what the kill releases is
    // dropped when the outermost one ends (never under a running setter).
    struct Busy;

    double duration_ = 0;       // one loop, seconds
    bool startupDone_ = false;  // start values read
    bool isPlaying_ = true;

private:
    friend class Sequence;
    friend class TweenManager;
    // One manager advance by dt seconds (already scaled).
    void Step(double dt);
    void Release();

    std::string id_;
    Handle<Object> target_;
    bool hasTarget_ = false;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    double delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    std::optional<float> overshootOrAmplitude_;
    float period_ = 0;
    std::shared_ptr<const AnimationCurve> easeCurve_;
    EaseFunction easeFunction_;
    bool autoKill_ = true;
    UpdateType updateType_ = UpdateType::Normal;
    bool isIndependentUpdate_ = false;
    TweenCallback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
    std::vector<std::function<bool()>> guards_;

    bool active_ = true;
    bool isSequenced_ = false;
    bool isComplete_ = false;
    bool playedOnce_ = false;    // OnStart fired
    bool applied_ = false;       // a state was applied
    bool delayComplete_ = false;
    bool released_ = false;
    int busy_ = 0;               // depth of running updates and callbacks
    long long createdFrame_ = 0;
    double elapsedDelay_ = 0;
    double fullElapsed_ = 0;     // seconds played, delay excluded
    int loop_ = 0;               // current loop index
    double pos_ = 0;             // seconds into the current loop
    int completedLoops_ = 0;
};

struct Tween::Busy {
    std::shared_ptr<Tween> keep;
    explicit Busy(Tween& t) : keep(t.shared_from_this()) { ++t.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy() {
        if (--keep->busy_ == 0 && !keep->active_) keep->Release();
    }
};

}  // namespace engine::tween
