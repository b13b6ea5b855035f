#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/events/BaseEventData.h"
#include "platform/events/RaycastResult.h"
#include "platform/math/Vector2.h"

namespace engine {
class Camera;
}

namespace engine::events {

// The state of one pointer (a mouse button or a touch) as the event system tracks
// it from press to release; handlers receive it with every pointer event.
//   PointerEventData d(EventSystem::current()); d.position = {10, 20}; button->OnPointerDown(d);
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    // Mouse pointers have these ids; touches count from 0.
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    explicit PointerEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}

    // The object that took the press (null once released); setting another one
    // moves the old one to lastPress.
    GameObject* pointerPress() const { return pointerPress_.get(); }
    void set_pointerPress(GameObject* go);
    // The object pressed before the current press (for counting clicks).
    GameObject* lastPress() const { return lastPress_.get(); }

    Handle<GameObject> pointerEnter;     // the object the pointer is over
    Handle<GameObject> rawPointerPress;  // the object hit at press, handler or not
    Handle<GameObject> pointerDrag;      // the object being (or to be) dragged
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<GameObject>> hovered;  // every object the pointer is inside, innermost first

    bool eligibleForClick = false;
    int pointerId = kMouseLeftId;
    Vector2 position{0, 0};       // screen pixels, origin at the lower left
    Vector2 delta{0, 0};          // movement since the last update
    Vector2 pressPosition{0, 0};
    double clickTime = 0;         // unscaled time of the last press
    int clickCount = 0;           // presses in quick succession on one object
    Vector2 scrollDelta{0, 0};
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    // The cameras of the raycasters that found the entered and the pressed object (null for overlays).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

private:
    Handle<GameObject> pointerPress_;
    Handle<GameObject> lastPress_;
};

}  // namespace engine::events
