/*
 * Binds UICurve2DItem to Lua under engine::Behaviour with its bend values as plain fields, so a
 * script that writes them has to call Refresh afterwards to get the mesh rebuilt.
 */
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "ui/curved/UICurve2DItem.h"

namespace Corvina {

void ExposeUICurve2DItem(lua::Registry& r) {
    using C = UICurve2DItem;
    r.Class<C, engine::Behaviour>("UICurve2DItem")
        .Field("parentPos", &C::parentPos)
        .Field("pixelVertical", &C::pixelVertical)
        .Field("offsetX", &C::offsetX)
        .Field("offsetY", &C::offsetY)
        .Field("angle", &C::angle)
        .Field("depth", &C::depth)
        .Field("angleFactor", &C::angleFactor)
        .Method("Refresh", &C::Refresh)
        .Method("SetParentTransform", &C::SetParentTransform);
}

}  // namespace Corvina
