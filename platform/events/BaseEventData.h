#pragma once
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace engine::events {

class EventSystem;

// What every event carries: the event system it came from and whether a receiver used it.
class BaseEventData {
public:
    // eventSystem may be null (an event made by a script for a direct call).
    explicit BaseEventData(EventSystem* eventSystem = nullptr);
    virtual ~BaseEventData() = default;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    // The event system, or null when there was none or it is destroyed.
    EventSystem* eventSystem() const;
    // The event system's selected object (null without one).
    GameObject* selectedObject() const;

private:
    Handle<Object> eventSystem_;
    bool used_ = false;
};

}  // namespace engine::events
