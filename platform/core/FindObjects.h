#pragma once
#include <functional>

#include "platform/core/GameObject.h"

namespace engine {

// Walks every object of the loaded scenes (the loaded scene, then the kept one),
// depth first, parents before children, skipping inactive objects unless
// includeInactive; fn returns true to stop the walk.
void ForEachSceneObject(const std::function<bool(GameObject*)>& fn, bool includeInactive = false);

// The first component of type T (or derived) on an object of the loaded scenes, in
// the order of ForEachSceneObject, or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachSceneObject(
        [&](GameObject* go) {
            found = go->GetComponent<T>();
            return found != nullptr;
        },
        includeInactive);
    return found;
}

}  // namespace engine
