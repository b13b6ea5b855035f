#include "platform/motion/TweenManager.h"

#include <algorithm>
#include <exception>

#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/motion/Tween.h"
#include "platform/motion/Tweens.h"

namespace engine::tween {

namespace {
// As many fixed steps per frame as the player loop allows before it gives up.
constexpr int kMaxFixedSteps = 8;
}  // namespace

TweenManager& TweenManager::Get() {
    static TweenManager m;
    return m;
}

void TweenManager::Add(std::shared_ptr<Tween> t) {
    if (!t) return;
    if (!systemsAdded_) {
        systemsAdded_ = true;
        PlayerLoop& loop = PlayerLoop::Get();
        // The loop has no system phase among its fixed steps, so the fixed tweens
        // keep their own accumulator, fed and drained by the same rule.
        loop.AddSystem(LoopPhase::EarlyUpdate, [this] {
            fixedAccumulator_ += Time::deltaTime();
            const double step = Time::fixedDeltaTime();
            const double scale = Time::timeScale();
            int n = 0;
            while (fixedAccumulator_ >= step && n < kMaxFixedSteps) {
                fixedAccumulator_ -= step;
                ++n;
                Update(UpdateType::Fixed, step, scale > 0 ? step / scale : step);
            }
            if (n == kMaxFixedSteps) fixedAccumulator_ = 0;
        });
        loop.AddSystem(LoopPhase::PreLateUpdate,
                       [this] { Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime()); });
        loop.AddSystem(LoopPhase::PostLateUpdate,
                       [this] { Update(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime()); });
    }
    tweens_.push_back(std::move(t));
}

void TweenManager::ForEach(const std::function<void(Tween&)>& f) {
    ++iterating_;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (t->IsActive() && !t->isSequenced()) f(*t);
    }
    --iterating_;
    Compact();
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [](const auto& t) { return t->IsActive() && !t->isSequenced(); }));
}

void TweenManager::Update(UpdateType type, double scaledDt, double unscaledDt) {
    ++iterating_;
    const long long frame = Time::frameCount();
    // Tweens made during this pass wait for the next frame.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (!t->active_ || t->isSequenced_ || t->updateType_ != type) continue;
        try {
            if (!t->Alive()) {
                if (Tweens::logBehaviour == LogBehaviour::Verbose)
                    Debug::Log("tween killed: its target or callback is gone (id \"" + t->id() + "\")");
                t->KillNow();
                continue;
            }
            if (!t->isPlaying_ || t->createdFrame_ == frame) continue;
            t->Step((t->isIndependentUpdate_ ? unscaledDt : scaledDt) * t->timeScale);
        } catch (const std::exception& e) {
            // A failing getter, setter or callback ends its own tween, not the others.
            Debug::LogException(e);
            try {
                t->KillNow();
            } catch (const std::exception& e2) {
                Debug::LogException(e2);
            }
        }
    }
    --iterating_;
    Compact();
}

void TweenManager::Compact() {
    if (iterating_) return;
    std::erase_if(tweens_, [](const auto& t) { return !t->IsActive() || t->isSequenced(); });
}

}  // namespace engine::tween
