#include "ui/skeleton/SkeletonGraphicLobby.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Corvina {

void SkeletonGraphicLobby::update() {
    if (!gameObject()->activeInHierarchy() || freeze) return;
    update(unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
}

void SkeletonGraphicLobby::update(float deltaTime) {
    if (!HasSkeleton()) return;
    wasUpdatedAfterInit = true;
}

void SkeletonGraphicLobby::lateUpdate() {
    if (!gameObject()->activeInHierarchy()) return;
    if (!wasUpdatedAfterInit) update(0.0f);
    if (!freeze) BuildSkeletonMesh();
}

}  // namespace Corvina
