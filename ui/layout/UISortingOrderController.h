#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"

namespace Corvina {

class UISortingOrderItem;

// A sorting group: every registered item's canvas sorts at the group's start
// order plus the item's own sub-order. Collects the items below it at start.
// An item belongs to one group at a time; items are held by handle, so a
// destroyed item is skipped. Main thread; driven from Lua as well.
class UISortingOrderController : public engine::Behaviour {
public:
    int32_t _startOrder = 0;

    int32_t StartOrder() const { return _startOrder; }
    // Stores and refreshes every registered item.
    void set_StartOrder(int32_t order);

    // Drops every registered item (their canvases keep their last order), then
    // registers every item among this object and its descendants, inactive ones too.
    void CollectItems();
    // Adds item (once), takes it from the group it was in and refreshes it. Null is ignored.
    void RegisterItem(UISortingOrderItem* item);
    // Removes item from this group; it keeps its canvas's order.
    void Unregister(UISortingOrderItem* item);
    // The registered items that still exist, in registration order (observer).
    std::vector<UISortingOrderItem*> items() const;

    void Start() override { CollectItems(); }

private:
    std::vector<engine::Handle<UISortingOrderItem>> _itemSet;
};

}  // namespace Corvina
