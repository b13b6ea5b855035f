#pragma once
#include <climits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/events/RaycastResult.h"

namespace engine {
class Camera;
}

namespace engine::events {

class PointerEventData;

// Finds the objects under a pointer for the event system. Enabled raycasters
// on active objects are listed in the order they were enabled.
class BaseRaycaster : public Behaviour {
public:
    // Appends what lies under eventData.position to results (in any order).
    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera the raycaster projects with; null for screen-space overlays.
    virtual Camera* eventCamera() const { return nullptr; }
    // Raycasters with a higher value sort in front of every result of lower ones.
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }
    // The topmost raycaster on this object or its ancestors (this one when none above).
    BaseRaycaster* rootRaycaster() const;

    // Every enabled raycaster on an active object, in the order enabled.
    static std::vector<BaseRaycaster*> allRaycasters();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::events
