/*
 * Gates the lobby graphic's argument-less steps on its active state and passes the chosen frame
 * time to the timed update.
 */
#include "ui/skeleton/SkeletonGraphicLobby.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Corvina {

void SkeletonGraphicLobby::update() {
    if (!gameObject()->activeInHierarchy() || freeze) return;
    update(unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
}

void SkeletonGraphicLobby::update(float deltaTime) { StepSkeleton(deltaTime); }

void SkeletonGraphicLobby::lateUpdate() {
    if (!gameObject()->activeInHierarchy()) return;
    // Uses the timed overload, which ignores freeze, so the first zero-time update also runs when
    // frozen.
    LateStep([this](float dt) { update(dt); });
}

}  // namespace Corvina
