/*
 * Registers the event data types first, then the event system classes.
 */
#include "platform/events/RegisterLua.h"

namespace engine::events {

void RegisterEventsLua(lua::Registry& r) {
    ExposeEventData(r);
    ExposeEventSystem(r);
}

}  // namespace engine::events
