/*
 * Links one canvas to a sorting group and writes the group's order into it. Joining runs through
 * the group's RegisterItem, which updates the lists, sets this item's pointer and calls Refresh;
 * the item asks for it from SetOrderController or from Start.
 */
#include "ui/layout/UISortingOrderItem.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/GameObject.h"
#include "ui/layout/UISortingOrderController.h"

namespace Corvina {

void UISortingOrderItem::Refresh() {
    auto* canvas = GetComponent<engine::Canvas>();
    UISortingOrderController* group = _orderController.get();
    // Without a group the canvas keeps the values last written, which is how a dropped item holds
    // its order.
    if (!canvas || !group) return;
    canvas->overrideSorting = true;
    canvas->sortingLayerName = kSortingLayer;
    // Wraps like the engine's 32-bit arithmetic instead of overflowing.
    canvas->sortingOrder = static_cast<int32_t>(static_cast<uint32_t>(group->StartOrder()) + static_cast<uint32_t>(subOrder));
}

void UISortingOrderItem::SetOrderController(UISortingOrderController* ctrl) {
    UISortingOrderController* old = _orderController.get();
    if (ctrl) {
        ctrl->RegisterItem(this);
        return;
    }
    if (old) old->Unregister(this);
    _orderController = nullptr;
    Refresh();
}

void UISortingOrderItem::Start() {
    if (auto* canvas = GetComponent<engine::Canvas>()) canvas->overrideSorting = true;
    if (_orderController) return;
    // Begins at the item's own object and climbs, passing inactive objects and disabled groups;
    // with none found the item stays without a group.
    for (engine::GameObject* g = gameObject(); g; g = g->parent()) {
        if (!g->activeInHierarchy()) continue;
        for (auto* ctrl : g->GetComponents<UISortingOrderController>())
            if (ctrl->isActiveAndEnabled()) {
                ctrl->RegisterItem(this);
                return;
            }
    }
}

void UISortingOrderItem::OnDestroy() {
    if (UISortingOrderController* group = _orderController.get()) group->Unregister(this);
}

}  // namespace Corvina
