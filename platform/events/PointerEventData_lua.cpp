/*
 * Binds pointer event data, raycast results, raycasters and the event system to Lua through the
 * registry's builders. ExposeEventData registers the data types and ExposeEventSystem the two
 * behaviours. Members that hold a Handle pass through a lambda or HandleProperty, so a script sees
 * the object itself and not the handle.
 */
#include "platform/events/BaseRaycaster.h"
#include "platform/events/EventSystem.h"
#include "platform/events/EventsLua.h"
#include "platform/events/PointerEventData.h"
#include "platform/events/RegisterLua.h"
#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"

namespace engine::events {

namespace {
// Binds a Handle member as a readable and writable property. The getter unwraps the handle and the
// setter assigns the pointer from Lua back into it. The member pointer is captured by value, so
// the lambdas do not depend on this call's parameters.
template <class C>
void HandleProperty(lua::ClassBuilder<C>& c, const char* name, Handle<GameObject> C::*member) {
    c.Property(name, [member](C& d) { return (d.*member).get(); },
               [member](C& d, GameObject* go) { d.*member = go; });
}
}  // namespace

void ExposeEventData(lua::Registry& r) {
    // New hands out a shared_ptr, so the Lua object owns a share of the data it created. The
    // currentInputModule name reads eventSystem.
    r.Class<BaseEventData>("Engine.EventSystems.BaseEventData")
        .Static("New", [](EventSystem* es) { return std::make_shared<BaseEventData>(es); })
        .Property("used", &BaseEventData::used)
        .Property("selectedObject", &BaseEventData::selectedObject)
        .Property("currentInputModule", &BaseEventData::eventSystem)
        .Method("Use", &BaseEventData::Use)
        .Method("Reset", &BaseEventData::Reset);

    // The two handles get a getter without a setter, while the numbers and vectors are bound
    // directly as fields.
    r.Value<RaycastResult>("Engine.EventSystems.RaycastResult")
        .Property("gameObject", [](RaycastResult& h) { return h.gameObject.get(); })
        .Property("module", [](RaycastResult& h) { return h.module.get(); })
        .Property("isValid", &RaycastResult::isValid)
        .Field("distance", &RaycastResult::distance)
        .Field("index", &RaycastResult::index)
        .Field("depth", &RaycastResult::depth)
        .Field("sortingLayer", &RaycastResult::sortingLayer)
        .Field("sortingOrder", &RaycastResult::sortingOrder)
        .Field("worldPosition", &RaycastResult::worldPosition)
        .Field("worldNormal", &RaycastResult::worldNormal)
        .Field("screenPosition", &RaycastResult::screenPosition);

    using P = PointerEventData;
    // These numbers repeat the enumerators of InputButton and must change with them, because Lua
    // receives an enum as plain numbers.
    r.Enum<P::InputButton>("Engine.EventSystems.PointerEventData.InputButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}});
    auto p = r.Class<P, BaseEventData>("Engine.EventSystems.PointerEventData");
    // A write to pointerPress goes through its setter, so it also moves the old object to
    // lastPress as a write from C++ does.
    p.Static("New", [](EventSystem* es) { return std::make_shared<P>(es); })
        .Property("pointerPress", &P::pointerPress, &P::set_pointerPress)
        .Property("lastPress", &P::lastPress)
        .Property("enterEventCamera", &P::enterEventCamera)
        .Property("pressEventCamera", &P::pressEventCamera)
        .Field("pointerCurrentRaycast", &P::pointerCurrentRaycast)
        .Field("pointerPressRaycast", &P::pointerPressRaycast)
        .Field("eligibleForClick", &P::eligibleForClick)
        .Field("pointerId", &P::pointerId)
        .Field("position", &P::position)
        .Field("delta", &P::delta)
        .Field("pressPosition", &P::pressPosition)
        .Field("clickTime", &P::clickTime)
        .Field("clickCount", &P::clickCount)
        .Field("scrollDelta", &P::scrollDelta)
        .Field("useDragThreshold", &P::useDragThreshold)
        .Field("dragging", &P::dragging)
        .Field("button", &P::button)
        .Method("IsPointerMoving", &P::IsPointerMoving);
    // HandleProperty is a free function and cannot join the chain above, which is why the builder
    // is kept in p.
    HandleProperty(p, "pointerEnter", &P::pointerEnter);
    HandleProperty(p, "rawPointerPress", &P::rawPointerPress);
    HandleProperty(p, "pointerDrag", &P::pointerDrag);
}

void ExposeEventSystem(lua::Registry& r) {
    r.Class<BaseRaycaster, Behaviour>("Engine.EventSystems.BaseRaycaster")
        .Property("eventCamera", &BaseRaycaster::eventCamera)
        .Property("sortOrderPriority", &BaseRaycaster::sortOrderPriority)
        .Property("renderOrderPriority", &BaseRaycaster::renderOrderPriority)
        .Property("rootRaycaster", &BaseRaycaster::rootRaycaster);
    // Both threshold names are bound to one member, so a write through either shows in the other.
    // IsPointerOverGameObject called without an argument asks about pointer -1, the left mouse
    // button.
    r.Class<EventSystem, Behaviour>("Engine.EventSystems.EventSystem")
        .StaticProperty("current", &EventSystem::current)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("m_DragThreshold", &EventSystem::pixelDragThreshold)
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .Property("alreadySelecting", &EventSystem::alreadySelecting)
        .Method("SetSelectedGameObject", [](EventSystem& es, GameObject* go) { es.SetSelectedGameObject(go); })
        .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject,
                lua::Defaults{PointerEventData::kMouseLeftId});
}

}  // namespace engine::events
