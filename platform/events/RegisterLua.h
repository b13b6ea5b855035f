#pragma once

namespace lua { class Registry; }

namespace engine::events {

// Exposes the event system under Engine.EventSystems: EventSystem, BaseEventData,
// PointerEventData (and its InputButton), RaycastResult, BaseRaycaster. Call once
// per process, before the canvas registration.
void RegisterEventsLua(lua::Registry& r);

void ExposeEventSystem(lua::Registry& r);
void ExposeEventData(lua::Registry& r);

}  // namespace engine::events
