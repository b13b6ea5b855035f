/*
 * Tests a receiver when listing it and again before its call, since earlier handlers may disable
 * it.
 */
#include "platform/events/ExecuteEvents.h"

namespace engine::events {

bool ExecuteEvents::Eligible(const Component* c) {
    if (!c || c->IsDestroyRequested()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return true;
}

}  // namespace engine::events
