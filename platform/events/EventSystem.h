#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/events/BaseEventData.h"
#include "platform/events/PointerEventData.h"
#include "platform/events/RaycastResult.h"
#include "platform/math/Vector2.h"

namespace engine::events {

// Turns pointer input into events on the objects under the pointers, and keeps
// the selected object. Input comes from the engine's mouse state (Input: what
// changed since the last frame) and from injected calls (tests, the executable),
// queued; each Update applies the mouse changes, then the queue in order, so a
// press and a release in one frame still make a click. Per pointer, in order: enter and exit as the
// pointer moves over objects; pointer down on the nearest receiver up the
// hierarchy; drags once the pointer moved pixelDragThreshold pixels from the
// press; pointer up on the pressed object; a click when released over the object
// that took the press and no drag began. Touches (ids from 0) exit everything on
// release; the mouse (ids -1, -2, -3 for its buttons) keeps hovering, and only its
// left-button pointer enters and exits. Main thread only.
class EventSystem : public Behaviour {
public:
    using InputButton = PointerEventData::InputButton;
    // Presses on one object closer together than this count as multiple clicks.
    static constexpr double kDoubleClickSeconds = 0.3;

    // The first enabled event system on an active object, or null.
    static EventSystem* current();

    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    bool alreadySelecting() const { return selecting_; }
    // Deselects the current object and selects go (null: none); a call from inside
    // a select or deselect handler is refused with an error line.
    void SetSelectedGameObject(GameObject* go, BaseEventData* eventData = nullptr);

    // Raycasts every enabled raycaster at data.position; results front to back.
    void RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results);
    // True while the pointer is over an object some raycaster found.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeftId) const;
    // The tracked state of a pointer, or null when it is not known (a released touch).
    PointerEventData* GetPointerData(int pointerId) const;

    // Queued input, applied at the next Update (or ProcessInput). Positions are
    // screen pixels from the lower left.
    void InjectPointerDown(int pointerId, Vector2 position);
    void InjectPointerMove(int pointerId, Vector2 position);
    void InjectPointerUp(int pointerId, Vector2 position);
    // A submit (the enter key) to the selected object.
    void InjectSubmit();
    // Applies the mouse changes and the queued input now.
    void ProcessInput();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Action { Down, Move, Up, Submit };
    struct Queued {
        Action action;
        int pointerId;
        Vector2 position;
    };
    PointerEventData& PointerData(int pointerId);
    // Moves the pointer to position and raycasts; hovering pointers enter and exit.
    void UpdatePointer(PointerEventData& d, Vector2 position);
    void Press(PointerEventData& d);
    void Release(PointerEventData& d);
    void Drag(PointerEventData& d);
    void HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& d);
    static bool Hovers(int pointerId) { return pointerId >= PointerEventData::kMouseLeftId; }

    // Queues what changed in the engine's mouse state since the last look.
    void ReadMouse(std::vector<Queued>& into);

    std::vector<Queued> queue_;
    Vector2 seenMouse_{0, 0};
    bool seenButtons_[3] = {};
    std::map<int, std::shared_ptr<PointerEventData>> pointers_;
    Handle<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace engine::events
