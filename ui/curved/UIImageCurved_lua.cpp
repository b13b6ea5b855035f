/*
 * Binds UIImageCurved to Lua under engine::ui::Image. The bend values are properties, so a
 * script's write goes through the setter and raises the right stage flag, while parentPos and the
 * flags are raw fields. None of these writes marks the graphic dirty; the script calls Refresh for
 * that.
 */
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "ui/curved/UIImageCurved.h"

namespace Corvina {

void ExposeUIImageCurved(lua::Registry& r) {
    using G = UIImageCurved;
    r.Class<G, engine::ui::Image>("UIImageCurved")
        .Property("PixelVertical", &G::PixelVertical, &G::set_PixelVertical)
        .Property("OffsetX", &G::OffsetX, &G::set_OffsetX)
        .Property("OffsetY", &G::OffsetY, &G::set_OffsetY)
        .Property("Angle", &G::Angle, &G::set_Angle)
        .Property("Depth", &G::Depth, &G::set_Depth)
        .Property("AngleFactor", &G::AngleFactor, &G::set_AngleFactor)
        .Property("ParentTrans", &G::ParentTrans, &G::set_ParentTrans)
        .Field("parentPos", &G::parentPos)
        .Field("_updateBaseVertices", &G::_updateBaseVertices)
        .Field("_updateSubDivisionVertices", &G::_updateSubDivisionVertices)
        .Field("_updateCurvedMesh", &G::_updateCurvedMesh)
        .Method("Refresh", &G::Refresh)
        .Method("SetParentTransform", &G::SetParentTransform);
}

}  // namespace Corvina
