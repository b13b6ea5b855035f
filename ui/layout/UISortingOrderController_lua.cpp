/*
 * Registers the sorting group and its item class with Lua. A write to StartOrder runs
 * set_StartOrder and so refreshes the registered items, while _startOrder is bound as the bare
 * field.
 */
#include "platform/lua/Registry.h"
#include "ui/layout/RegisterLua.h"
#include "ui/layout/UISortingOrderController.h"
#include "ui/layout/UISortingOrderItem.h"

namespace Corvina {

// The group and its items are exposed together: each names the other.
void ExposeUISortingOrder(lua::Registry& r) {
    using C = UISortingOrderController;
    r.Class<C, engine::Behaviour>("UISortingOrderController")
        .SerializedField("_startOrder", &C::_startOrder)
        .Property("StartOrder", &C::StartOrder, &C::set_StartOrder)
        .Method("CollectItems", &C::CollectItems)
        .Method("RegisterItem", &C::RegisterItem)
        .Method("Unregister", &C::Unregister);
    using I = UISortingOrderItem;
    // subOrder is a bare field: a script that changes it calls Refresh to update the canvas.
    r.Class<I, engine::Behaviour>("UISortingOrderItem")
        .SerializedField("subOrder", &I::subOrder)
        .Method("SetOrderController", &I::SetOrderController)
        .Method("Refresh", &I::Refresh);
}

}  // namespace Corvina
