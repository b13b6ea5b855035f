/*
 * Turns queued pointer and submit input into handler calls on scene objects. Each Update runs
 * ProcessInput, which puts the mouse changes ahead of the injected queue and then handles one item
 * at a time. A pointer item first moves its pointer, raycasts and updates hovering, and only then
 * presses, releases or drags, so those steps can rely on a fresh pointerCurrentRaycast. State that
 * must last between items lives in the per-pointer data, while the selection is shared by all
 * pointers. Handlers may run scripts that destroy objects, hence the handles tested after calls.
 */
#include "platform/events/EventSystem.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/events/BaseRaycaster.h"
#include "platform/events/EnabledList.h"
#include "platform/events/EventHandlers.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/render/Camera.h"

namespace engine::events {

namespace {
EnabledList<EventSystem>& Enabled() {
    static EnabledList<EventSystem> list;
    return list;
}

// Front to back: camera depth, the raycasters' priorities, sorting layer and
// order, draw depth within one canvas tree, distance, then the raycaster's own order.
bool InFront(const RaycastResult& a, const RaycastResult& b) {
    BaseRaycaster* am = a.module.get();
    BaseRaycaster* bm = b.module.get();
    // Only results of different raycasters are compared by camera and priorities. Camera depth
    // counts when both have a camera; an overlay without one falls through to the priorities.
    if (am != bm && am && bm) {
        Camera* ac = am->eventCamera();
        Camera* bc = bm->eventCamera();
        if (ac && bc && ac->depth != bc->depth) return ac->depth > bc->depth;
        if (am->sortOrderPriority() != bm->sortOrderPriority()) return am->sortOrderPriority() > bm->sortOrderPriority();
        if (am->renderOrderPriority() != bm->renderOrderPriority())
            return am->renderOrderPriority() > bm->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depths are only comparable inside one canvas tree, so results under different root
    // raycasters skip this and are settled by distance, then index.
    if (a.depth != b.depth && am && bm && am->rootRaycaster() == bm->rootRaycaster()) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

// Climbs from a in the outer loop, so the first match is the deepest shared ancestor, which may be
// a or b itself. A null argument gives null.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parent())
        for (GameObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

void Forget(std::vector<Handle<GameObject>>& list, GameObject* go) {
    std::erase_if(list, [go](const Handle<GameObject>& h) { return !h || h.get() == go; });
}
}  // namespace

EventSystem* EventSystem::current() {
    // Live keeps enabling order, so an event system that is disabled and enabled again goes behind
    // the others and may stop being the current one.
    const auto live = Enabled().Live();
    return live.empty() ? nullptr : live.front();
}

void EventSystem::OnEnable() { Enabled().Add(this); }

void EventSystem::OnDisable() { Enabled().Remove(this); }

void EventSystem::Update() { ProcessInput(); }

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* eventData) {
    if (selecting_) {
        Debug::LogError("Attempting to select " + (go ? go->name : std::string("nothing")) + " while already selecting an object.", this);
        return;
    }
    // Selecting the selected object again sends no events. A destroyed selection reads as null
    // here, so clearing it is also a no-op.
    if (go == selected_.get()) return;
    BaseEventData fallback(this);
    BaseEventData& d = eventData ? *eventData : fallback;
    selecting_ = true;
    ExecuteEvents::Execute<IDeselectHandler>(selected_.get(), d, &IDeselectHandler::OnDeselect);
    // Changes between the two calls: a deselect handler still sees the old object as selected, and
    // a select handler already sees the new one.
    selected_ = go;
    ExecuteEvents::Execute<ISelectHandler>(go, d, &ISelectHandler::OnSelect);
    selecting_ = false;
}

void EventSystem::RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    for (BaseRaycaster* r : BaseRaycaster::allRaycasters()) {
        // The list was copied before the loop, and an earlier raycaster may have destroyed or
        // disabled this one, so it is checked again just before use.
        Handle<BaseRaycaster> keep(r);
        if (keep && keep->isActiveAndEnabled()) keep->Raycast(data, results);
    }
    // Stable, so results that tie on everything keep the order in which their raycasters were
    // enabled.
    std::stable_sort(results.begin(), results.end(), InFront);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    PointerEventData* d = GetPointerData(pointerId);
    return d && d->pointerEnter;
}

PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

PointerEventData& EventSystem::PointerData(int pointerId) {
    // Indexing creates an empty slot for an unknown id, which is filled below. Touch ids match
    // neither mouse case and so act as the left button.
    auto& slot = pointers_[pointerId];
    if (!slot) {
        slot = std::make_shared<PointerEventData>(this);
        slot->pointerId = pointerId;
        slot->button = pointerId == PointerEventData::kMouseRightId    ? InputButton::Right
                       : pointerId == PointerEventData::kMouseMiddleId ? InputButton::Middle
                                                                       : InputButton::Left;
    }
    return *slot;
}

void EventSystem::InjectPointerDown(int pointerId, Vector2 position) { queue_.push_back({Action::Down, pointerId, position}); }
void EventSystem::InjectPointerMove(int pointerId, Vector2 position) { queue_.push_back({Action::Move, pointerId, position}); }
void EventSystem::InjectPointerUp(int pointerId, Vector2 position) { queue_.push_back({Action::Up, pointerId, position}); }
void EventSystem::InjectSubmit() { queue_.push_back({Action::Submit, 0, {}}); }

void EventSystem::ReadMouse(std::vector<Queued>& into) {
    const Vector2 at = Input::mousePosition();
    // The move goes in before the button changes, so hovering is up to date when a press follows.
    // Only the left-button pointer gets moves; the other two take their position from their own
    // button items.
    if (at != seenMouse_) into.push_back({Action::Move, PointerEventData::kMouseLeftId, at});
    seenMouse_ = at;
    for (int b = 0; b < 3; ++b) {
        const bool held = Input::GetMouseButton(b);
        // Compares with the last look, so a held button queues nothing more. Button b maps to id
        // -1 - b: button 2 becomes -3.
        if (held != seenButtons_[b]) into.push_back({held ? Action::Down : Action::Up, PointerEventData::kMouseLeftId - b, at});
        seenButtons_[b] = held;
    }
}

void EventSystem::ProcessInput() {
    std::vector<Queued> queue;
    ReadMouse(queue);
    queue.insert(queue.end(), queue_.begin(), queue_.end());
    // Emptied before any handler runs, so input injected by a handler waits for the next call
    // instead of extending this loop.
    queue_.clear();
    // A handler may destroy this event system; the handle lets the loop stop before the next item
    // touches its members.
    Handle<EventSystem> self(this);
    for (const Queued& q : queue) {
        if (!self) return;
        if (q.action == Action::Submit) {
            BaseEventData d(this);
            ExecuteEvents::Execute<ISubmitHandler>(selected_.get(), d, &ISubmitHandler::OnSubmit);
            continue;
        }
        // Kept alive across handlers, which may run scripts that query the pointer.
        PointerData(q.pointerId);
        std::shared_ptr<PointerEventData> d = pointers_[q.pointerId];
        d->Reset();
        UpdatePointer(*d, q.position);
        switch (q.action) {
        case Action::Down: Press(*d); break;
        case Action::Up: Release(*d); break;
        default: Drag(*d); break;
        }
    }
}

void EventSystem::UpdatePointer(PointerEventData& d, Vector2 position) {
    // Must be computed before position is overwritten, since it is the step from the pointer's
    // previous item.
    d.delta = position - d.position;
    d.position = position;
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    // With no hits the empty result has a null object, which makes the hover step below exit
    // everything.
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    if (Hovers(d.pointerId)) HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::Press(PointerEventData& d) {
    d.eligibleForClick = true;
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* hit = d.pointerCurrentRaycast.gameObject.get();
    // Runs before the down handlers, so an object that selects itself in OnPointerDown is not
    // deselected again by the same press.
    DeselectIfSelectionChanged(hit, d);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, d, &IPointerDownHandler::OnPointerDown);
    // When nothing takes the press, the nearest click receiver counts as pressed, so an object
    // with only a click handler can still be clicked.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    const double now = Time::unscaledTime();
    // clickTime is stamped at each press, so the gap runs from press to press. Presses on one
    // object at 0.0 and 0.1 s give counts 1 and 2; another at 1.2 s starts again at 1.
    if (pressed && pressed == d.lastPress() && now - d.clickTime < kDoubleClickSeconds) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.set_pointerPress(pressed);
    d.rawPointerPress = hit;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (d.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(d.pointerDrag.get(), d,
                                                               &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Release(PointerEventData& d) {
    GameObject* hit = d.pointerCurrentRaycast.gameObject.get();
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress(), d, &IPointerUpHandler::OnPointerUp);
    // Looks up the click receiver from the object now under the pointer, so releasing over a
    // different child of the pressed object still clicks. A drop is tried only when the click
    // conditions fail.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (d.pointerPress() && d.pointerPress() == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(d.pointerPress(), d, &IPointerClickHandler::OnPointerClick);
    else if (d.pointerDrag && d.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, d, &IDropHandler::OnDrop);
    d.eligibleForClick = false;
    d.set_pointerPress(nullptr);
    d.rawPointerPress = nullptr;
    // Comes after the drop and before dragging is cleared, so the handler still sees dragging as
    // true, though pointerPress is already null.
    if (d.pointerDrag && d.dragging) ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
    if (d.pointerId >= 0) {
        // A lifted finger is over nothing.
        HandlePointerExitAndEnter(d, nullptr);
        // Frees the map's reference only; ProcessInput holds its own, so d stays valid until the
        // item is done.
        pointers_.erase(d.pointerId);
    }
}

void EventSystem::Drag(PointerEventData& d) {
    if (!d.IsPointerMoving() || !d.pointerDrag) return;
    if (!d.dragging) {
        const float t = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root, measuring from the press so that small moves add up.
        // With a threshold of 10, a press at x 10 does not drag at 15 (25 < 100) but does at 20
        // (100 >= 100).
        if (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= t * t) {
            ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), d, &IBeginDragHandler::OnBeginDrag);
            d.dragging = true;
        }
    }
    if (!d.dragging) return;
    // A drag takes over the press: the pressed object is released without a click.
    if (d.pointerPress() && d.pointerPress() != d.pointerDrag.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress(), d, &IPointerUpHandler::OnPointerUp);
        d.eligibleForClick = false;
        d.set_pointerPress(nullptr);
        d.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), d, &IDragHandler::OnDrag);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    if (!newEnter || !d.pointerEnter) {
        // Iterates over a copy, because exit handlers may run code that changes d.hovered.
        auto hovered = d.hovered;
        for (auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), d, &IPointerExitHandler::OnPointerExit);
        d.hovered.clear();
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (d.pointerEnter.get() == newEnter) return;
    GameObject* common = FindCommonRoot(d.pointerEnter.get(), newEnter);
    // Exits run from the innermost object outward and stop below the common ancestor, which stays
    // hovered. From left to right inside one panel, only left exits.
    for (GameObject* g = d.pointerEnter.get(); g && g != common; g = g->parent()) {
        Handle<GameObject> keep(g);
        ExecuteEvents::Execute<IPointerExitHandler>(g, d, &IPointerExitHandler::OnPointerExit);
        Forget(d.hovered, g);
        // g may have been destroyed by its handler, so its parent must not be read.
        if (!keep) break;
    }
    d.pointerEnter = newEnter;
    // The entered chain lies inside what is still hovered: it goes in front.
    size_t at = 0;
    for (GameObject* g = newEnter; g && g != common; g = g->parent()) {
        Handle<GameObject> keep(g);
        ExecuteEvents::Execute<IPointerEnterHandler>(g, d, &IPointerEnterHandler::OnPointerEnter);
        // Entering right while the list is [panel] gives [right, panel], innermost first. The
        // clamp keeps the position valid if a handler shortened the list.
        d.hovered.insert(d.hovered.begin() + static_cast<std::ptrdiff_t>(std::min(at++, d.hovered.size())), Handle<GameObject>(g));
        if (!keep) break;
    }
}

// Pressing a child of the selected object finds the same select receiver and keeps the selection.
// Pressing empty space or something that cannot be selected finds null and clears it.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& d) {
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectable != selected_.get()) SetSelectedGameObject(nullptr, &d);
}

}  // namespace engine::events
