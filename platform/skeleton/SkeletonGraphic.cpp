/*
 * Drives the skeleton from the frame callbacks; both go through the virtual Update(float), so a
 * subclass override takes part in either.
 */
#include "platform/skeleton/SkeletonGraphic.h"

#include "platform/core/Time.h"

namespace engine::skeleton {

void SkeletonGraphic::Update() {
    if (freeze) return;
    Update(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void SkeletonGraphic::LateUpdate() {
    LateStep([this](float dt) { Update(dt); });
}

}  // namespace engine::skeleton
