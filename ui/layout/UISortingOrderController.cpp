/*
 * Keeps a sorting group's handle list and its items' back pointers in step, and has the items'
 * Refresh turn the start order into canvas orders. Items enter through RegisterItem, whether found
 * by CollectItems or handed in singly.
 */
#include "ui/layout/UISortingOrderController.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "ui/layout/UISortingOrderItem.h"

namespace Corvina {

void UISortingOrderController::set_StartOrder(int32_t order) {
    _startOrder = order;
    for (UISortingOrderItem* item : items()) item->Refresh();
}

void UISortingOrderController::CollectItems() {
    // The back pointers go first: an item no longer below this object would otherwise keep
    // following a group that has dropped it.
    for (UISortingOrderItem* item : items())
        if (item->_orderController.get() == this) item->_orderController = nullptr;
    _itemSet.clear();
    std::vector<UISortingOrderItem*> found;
    gameObject()->GetComponentsInChildren(found, true);
    for (UISortingOrderItem* item : found) RegisterItem(item);
}

void UISortingOrderController::RegisterItem(UISortingOrderItem* item) {
    if (!item) return;
    // An item sorts by one group only: the one it was in lets it go.
    UISortingOrderController* old = item->_orderController.get();
    if (old && old != this)
        std::erase_if(old->_itemSet, [item](const auto& h) { return !h || h.get() == item; });
    const bool listed = std::any_of(_itemSet.begin(), _itemSet.end(), [item](const auto& h) { return h.get() == item; });
    if (!listed) _itemSet.emplace_back(item);
    item->_orderController = this;
    item->Refresh();
}

void UISortingOrderController::Unregister(UISortingOrderItem* item) {
    if (!item) return;
    if (item->_orderController.get() == this) item->_orderController = nullptr;
    // With the pointer cleared this finds no group and writes nothing; an item owned by another
    // group is re-sorted by that one.
    item->Refresh();
    std::erase_if(_itemSet, [item](const auto& h) { return !h || h.get() == item; });
}

std::vector<UISortingOrderItem*> UISortingOrderController::items() const {
    std::vector<UISortingOrderItem*> out;
    // A dying item can still be reached through its handle after destruction is requested, so it
    // is filtered out here.
    for (const auto& h : _itemSet)
        if (UISortingOrderItem* item = h.get();
            item && !item->IsDestroyRequested() && !item->gameObject()->IsDestroyRequested())
            out.push_back(item);
    return out;
}

}  // namespace Corvina
