/*
 * Clears a container's children and puts a UI object back to its neutral placement. The two differ
 * on null: the first throws, the second returns quietly.
 */
#include "host/util/UiUtil.h"

#include <stdexcept>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"

namespace Corvina {

void UiUtil::DestroyAllChildren(engine::Transform* parent) {
    if (!parent) throw std::invalid_argument("DestroyAllChildren: parent is null");
    // Gathering the objects first keeps the index loop independent of what Destroy does to the
    // child list.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < parent->childCount(); ++i)
        if (engine::Transform* c = parent->GetChild(i)) children.push_back(c->gameObject());
    for (engine::GameObject* c : children) engine::Object::Destroy(c);
}

void UiUtil::ResetUIObject(engine::GameObject* obj) {
    if (!obj || obj->IsDestroyed()) return;
    auto* rt = dynamic_cast<engine::RectTransform*>(obj->transform());
    if (!rt) return;
    rt->set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
    rt->localScale = {1.0f, 1.0f, 1.0f};
}

}  // namespace Corvina
