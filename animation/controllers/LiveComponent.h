#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace Corvina {

// The component h refers to, or null once it, its object or an object above it is
// destroyed or waiting for the destroy pass: what is going away is neither ticked
// nor switched.
template <class T>
T* LiveComponent(const engine::Handle<T>& h) {
    T* t = h.get();
    if (!t || t->IsDestroyRequested()) return nullptr;
    for (auto* go = t->gameObject(); go; go = go->parent())
        if (go->IsDestroyRequested()) return nullptr;
    return t;
}

}  // namespace Corvina
