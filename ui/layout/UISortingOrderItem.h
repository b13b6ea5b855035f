#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace Corvina {

class UISortingOrderController;

// One canvas of a sorting group: its canvas overrides sorting in layer "UI" at
// the group's start order + subOrder. Joins the nearest active group above it at
// start unless a group took it already; leaves its group when destroyed.
class UISortingOrderItem : public engine::Behaviour {
public:
    static constexpr const char* kSortingLayer = "UI";

    int32_t subOrder = 0;

    // Writes the canvas's sorting when the object has a canvas and the item a group.
    void Refresh();
    // Moves the item to ctrl's group (null: to none) and refreshes it.
    void SetOrderController(UISortingOrderController* ctrl);
    // The group, or null (none, or destroyed).
    UISortingOrderController* orderController() const { return _orderController.get(); }

    void Start() override;
    void OnDestroy() override;

private:
    friend class UISortingOrderController;
    engine::Handle<UISortingOrderController> _orderController;
};

}  // namespace Corvina
