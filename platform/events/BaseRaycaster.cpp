/*
 * Maintains the shared list of enabled raycasters, in enabling order, that the event system walks
 * for each raycast.
 */
#include "platform/events/BaseRaycaster.h"

#include "platform/core/GameObject.h"
#include "platform/events/EnabledList.h"

namespace engine::events {

namespace {
EnabledList<BaseRaycaster>& Enabled() {
    static EnabledList<BaseRaycaster> list;
    return list;
}
}  // namespace

bool RaycastResult::isValid() const { return module.get() != nullptr && gameObject.get() != nullptr; }

// Keeps overwriting root while climbing through all ancestors, so the last raycaster found, the
// topmost, wins even when objects without one lie between.
BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (auto* r = g->GetComponent<BaseRaycaster>()) root = r;
    return root;
}

std::vector<BaseRaycaster*> BaseRaycaster::allRaycasters() { return Enabled().Live(); }

void BaseRaycaster::OnEnable() { Enabled().Add(this); }

void BaseRaycaster::OnDisable() { Enabled().Remove(this); }

}  // namespace engine::events
