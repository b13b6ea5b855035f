#pragma once
#include "platform/math/Vector2.h"

namespace engine {
class Camera;
}

namespace engine::ui {

// A component that refines a graphic's rectangle hit test (alpha tests, shapes).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // True when a pointer at screenPoint (pixels) hits; eventCamera is null for
    // screen-space overlay canvases.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

}  // namespace engine::ui
