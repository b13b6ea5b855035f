#pragma once
#include "platform/core/ListenerEvent.h"

namespace Corvina {

// Listener release for engine events, so that no removed Lua function stays referenced.
class EventBaseEx {
public:
    // Makes the event rebuild its cached invocation list from its current listeners now.
    static void ReleaseUnusedListeners(engine::ListenerEvent& e);
    // Removes every listener added through the listener operations, then releases.
    static void RemoveAllListenersEx(engine::ListenerEvent& e);
};

}  // namespace Corvina
