/*
 * Registers CurvedGraphicHor and its methods with Lua, each binding forwarding straight to the C++
 * method.
 */
#include "platform/lua/Registry.h"
#include "ui/effects/CurvedGraphicHor.h"

namespace Corvina {

void ExposeCurvedGraphicHor(lua::Registry& r) {
    using C = CurvedGraphicHor;
    r.Class<C, engine::ui::extensions::CUIGraphic>("CurvedGraphicHor")
        .Method("SetCtrlPoints",
                [](C& c, int index, std::shared_ptr<std::vector<engine::Vector3>> points) {
                    // The by-value shared_ptr keeps the list alive during the call; a null one
                    // reaches SetCtrlPoints as nullptr and is ignored there.
                    c.SetCtrlPoints(index, points.get());
                })
        .Method("GetBCurveSandwichSpacePoint", [](C& c, float x, float y) { return c.GetBCurveSandwichSpacePoint(x, y); })
        .Method("ReportSet", [](C& c) { c.ReportSet(); })
        .Method("FixTextToRectTrans", [](C& c) { c.FixTextToRectTrans(); });
}

}  // namespace Corvina
