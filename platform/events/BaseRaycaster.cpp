#include "platform/events/BaseRaycaster.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace engine::events {

namespace {
std::vector<Handle<BaseRaycaster>>& Enabled() {
    static std::vector<Handle<BaseRaycaster>> list;
    return list;
}
}  // namespace

bool RaycastResult::isValid() const { return module.get() != nullptr && gameObject.get() != nullptr; }

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (auto* r = g->GetComponent<BaseRaycaster>()) root = r;
    return root;
}

std::vector<BaseRaycaster*> BaseRaycaster::allRaycasters() {
    auto& list = Enabled();
    std::erase_if(list, [](const Handle<BaseRaycaster>& h) { return !h; });
    std::vector<BaseRaycaster*> out;
    for (auto& h : list)
        if (h->isActiveAndEnabled()) out.push_back(h.get());
    return out;
}

void BaseRaycaster::OnEnable() {
    auto& list = Enabled();
    std::erase_if(list, [this](const Handle<BaseRaycaster>& h) { return !h || h.get() == this; });
    list.emplace_back(this);
}

void BaseRaycaster::OnDisable() {
    std::erase_if(Enabled(), [this](const Handle<BaseRaycaster>& h) { return !h || h.get() == this; });
}

}  // namespace engine::events
