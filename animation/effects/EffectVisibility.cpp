/*
 * Walks from the object up to the root and reports hidden at the first disabled canvas; a null
 * object counts as hidden.
 */
#include "animation/effects/EffectVisibility.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/GameObject.h"

namespace Corvina {

bool IsShownOnCanvas(const engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (const engine::GameObject* g = go; g; g = g->parent())
        for (auto* c : g->GetComponents<engine::Canvas>())
            if (!c->enabled()) return false;
    return true;
}

}  // namespace Corvina
