/*
 * Keeps a pointer's press history and finds the cameras behind its two raycast results.
 */
#include "platform/events/PointerEventData.h"

#include "platform/events/BaseRaycaster.h"

namespace engine::events {

void PointerEventData::set_pointerPress(GameObject* go) {
    // Setting the same object again changes nothing, so lastPress keeps the earlier object.
    if (pointerPress_.get() == go) return;
    lastPress_ = pointerPress_;
    pointerPress_ = go;
}

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

}  // namespace engine::events
