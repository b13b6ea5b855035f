/*
 * Forwards listener release to the event; removal comes first so the rebuild omits removed
 * listeners.
 */
#include "animation/callbacks/EventBaseEx.h"

namespace Corvina {

void EventBaseEx::ReleaseUnusedListeners(engine::ListenerEvent& e) { e.ReleaseUnusedListeners(); }

void EventBaseEx::RemoveAllListenersEx(engine::ListenerEvent& e) {
    e.RemoveAllListeners();
    ReleaseUnusedListeners(e);
}

}  // namespace Corvina
