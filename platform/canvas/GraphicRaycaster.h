#pragma once
#include <vector>

#include "platform/events/BaseRaycaster.h"
#include "platform/math/Vector2.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}

namespace engine::ui {

class Graphic;

// The raycaster of a canvas: finds the graphics of its own canvas (those the
// graphic registry lists as raycast targets) whose rectangle holds the pointer and
// whose raycast filters on the way up (to the first canvas overriding sorting)
// accept it. Results carry the canvas's sorting and the graphic's draw depth in
// its canvas tree; graphics facing away from the viewer are skipped when
// ignoreReversedGraphics.
// A nested canvas needs a raycaster of its own.
class GraphicRaycaster : public events::BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;

    void Raycast(events::PointerEventData& eventData, std::vector<events::RaycastResult>& results) override;
    // Screen-space overlays (and camera canvases without a camera) project without
    // one; camera and world-space canvases through their world camera.
    Camera* eventCamera() const override;
    // An overlay canvas sorts by its sorting order, then by the order root canvases draw.
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    // The canvas on this object (null without one).
    Canvas* canvas() const;

    // True when screenPoint (pixels) falls inside rt's rectangle (edges included) seen
    // through cam, or straight from the screen without one.
    static bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint, const Camera* cam);
    // Whether g takes a pointer at screenPoint: active, and accepted by every enabled
    // raycast filter on its object and its parents up to a canvas overriding sorting.
    static bool GraphicAccepts(const Graphic& g, Vector2 screenPoint, Camera* eventCamera);
};

}  // namespace engine::ui
