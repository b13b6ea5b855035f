/*
 * Walks the scene graph for object searches, pruning the whole subtree at a destroy-requested or,
 * by default, inactive object and stopping at the first match.
 */
#include "platform/core/FindObjects.h"

#include "platform/core/Scene.h"

namespace engine {

namespace {
bool Walk(GameObject* go, const std::function<bool(GameObject*)>& fn, bool includeInactive) {
    if (go->IsDestroyRequested() || (!includeInactive && !go->activeSelf())) return false;
    if (fn(go)) return true;
    auto kids = go->children();
    for (auto& ch : kids)
        if (Walk(ch.get(), fn, includeInactive)) return true;
    return false;
}
}  // namespace

void ForEachSceneObject(const std::function<bool(GameObject*)>& fn, bool includeInactive) {
    // Shared by all roots: once fn matches, later roots aren't walked.
    bool stop = false;
    SceneManager::ForEachRoot([&](GameObject* root) {
        if (!stop) stop = Walk(root, fn, includeInactive);
    });
}

}  // namespace engine
