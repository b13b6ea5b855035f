#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine::events {

class BaseRaycaster;

// One object a raycaster found under a pointer, with what orders it among the others.
struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<BaseRaycaster> module;  // the raycaster that found it
    float distance = 0;            // from the event camera (0 for overlay canvases)
    float index = 0;               // position in the raycaster's own result list
    int depth = 0;                 // draw order within its canvas: higher is in front
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition{0, 0, 0};
    Vector3 worldNormal{0, 0, 0};
    Vector2 screenPosition{0, 0};

    // Both the object and the raycaster still exist.
    bool isValid() const;
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine::events
