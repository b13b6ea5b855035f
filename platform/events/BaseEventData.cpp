/*
 * Reaches the event system through a handle on each call, so event data that outlives its event
 * system reads null instead of dangling.
 */
#include "platform/events/BaseEventData.h"

#include "platform/events/EventSystem.h"

namespace engine::events {

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}

EventSystem* BaseEventData::eventSystem() const { return static_cast<EventSystem*>(eventSystem_.get()); }

GameObject* BaseEventData::selectedObject() const {
    EventSystem* es = eventSystem();
    return es ? es->currentSelectedGameObject() : nullptr;
}

}  // namespace engine::events
