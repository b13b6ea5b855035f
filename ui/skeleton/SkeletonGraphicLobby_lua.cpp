/*
 * Registers the skeleton graphics with Lua, parents before the classes derived from them, so that
 * a derived class adds only its bend members. The two bend helpers are templates because the
 * engine-stepped graphic and its lobby twin share a bend template but no common bend class.
 * Settings go in as serialized fields, while values worked out at run time, such as radius and
 * savedRectSize, are plain fields.
 */
#include <optional>

#include "platform/lua/EngineTypes.h"  // first: the value conversions
#include "platform/lua/Registry.h"
#include "platform/skeleton/SkeletonGraphicLua.h"
#include "ui/skeleton/CurveSkeletonAnimatorGraphic.h"
#include "ui/skeleton/CurveSkeletonAnimatorGraphicLobby.h"
#include "ui/skeleton/RegisterLua.h"
#include "ui/skeleton/ShaderCurveSkeletonAnimatorGraphic.h"
#include "ui/skeleton/ShaderCurveSkeletonAnimatorGraphicLobby.h"
#include "ui/skeleton/SkeletonAnimatorGraphic.h"
#include "ui/skeleton/SkeletonAnimatorGraphicLobby.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"

namespace Corvina {

namespace {

// The bend settings of the vertex-bending graphics and their lookups.
// Members of the bend templates, as members of the exposed class G.
template <class G, class V, class B>
V G::*As(V B::*member) {
    // Naming a field through G yields a pointer to a member of the base that declares it. V and B
    // are deduced from that pointer, so callers give only G.
    return static_cast<V G::*>(member);
}

// The bend settings of the vertex-bending graphics and their lookups.
template <class G>
void ExposeCurveBend(lua::ClassBuilder<G> b) {
    // A script that changes angle needs no further call, since ModifyVertices compares it with
    // usingAngle and recomputes the radius. A change of rect height alone leaves the radius until
    // UpdateUsedParam runs. With height 100 and usingAngle 90 the radius is 100 / (0.25 × 2π),
    // about 63.7.
    b.SerializedField("angle", As<G>(&G::angle))
        .SerializedField("horOffset", As<G>(&G::horOffset))
        .SerializedField("verOffset", As<G>(&G::verOffset))
        .Field("usingAngle", As<G>(&G::usingAngle))
        .Field("radius", As<G>(&G::radius))
        .Field("savedRectSize", As<G>(&G::savedRectSize))
        .Method("GetCyllinderRadiusInCanvasSpace", [](G& g) { return g.GetCyllinderRadiusInCanvasSpace(); })
        .Method("UpdateUsedParam", [](G& g) { g.UpdateUsedParam(); })
        .Method("CanvasToCyllinderVertical", [](G& g, engine::Vector3 p) { return g.CanvasToCyllinderVertical(p); })
        .Method("CanvasToCurvedCanvas", [](G& g, engine::Vector3 p) { return g.CanvasToCurvedCanvas(p); });
}

// The bend settings the shader-curve graphics hand to their material.
template <class G>
void ExposeShaderCurveBend(lua::ClassBuilder<G> b) {
    // The per-frame step writes these to the material but does not recompute radius; after
    // changing angle, UpdateUsedParam does so without waiting for a material rebuild.
    // _usedMaterial is null before the first rebuild and a different copy after each one.
    b.SerializedField("angle", As<G>(&G::angle))
        .SerializedField("horOffset", As<G>(&G::horOffset))
        .SerializedField("verOffset", As<G>(&G::verOffset))
        .SerializedField("depth2D", As<G>(&G::depth2D))
        .SerializedField("angleFactor", As<G>(&G::angleFactor))
        .Field("radius", As<G>(&G::radius))
        .Field("savedRectSize", As<G>(&G::savedRectSize))
        .Property("_usedMaterial", [](G& g) { return g._usedMaterial.get(); })
        .Method("GetCyllinderRadiusInCanvasSpace", [](G& g) { return g.GetCyllinderRadiusInCanvasSpace(); })
        .Method("UpdateUsedParam", [](G& g) { g.UpdateUsedParam(); })
        .Method("UpdateMaterialParam", [](G& g) { g.UpdateMaterialParam(); });
}

}  // namespace

void ExposeSkeletonGraphicLobby(lua::Registry& r) {
    using G = SkeletonGraphicLobby;
    auto lobby = r.Class<G, engine::ui::MaskableGraphic>("SkeletonGraphicLobby");
    engine::skeleton::ExposeSkeletonGraphicSettings(lobby)
        .Method("update", [](G& g, std::optional<float> dt) {
            // A given time goes to the timed update, which skips the active and freeze checks;
            // without one the checked step runs. Both calls are virtual, so an animator-driven
            // twin runs its own update().
            if (dt) g.update(*dt);
            else g.update();
        })
        .Method("lateUpdate", [](G& g) { g.lateUpdate(); })
        .Method("UpdateMesh", [](G& g) { g.UpdateMesh(); });

    r.Class<SkeletonAnimatorGraphic, engine::skeleton::SkeletonGraphic>("SkeletonAnimatorGraphic");
    r.Class<SkeletonAnimatorGraphicLobby, SkeletonGraphicLobby>("SkeletonAnimatorGraphicLobby");
    ExposeCurveBend(r.Class<CurveSkeletonAnimatorGraphic, SkeletonAnimatorGraphic>("CurveSkeletonAnimatorGraphic"));
    ExposeCurveBend(
        r.Class<CurveSkeletonAnimatorGraphicLobby, SkeletonAnimatorGraphicLobby>("CurveSkeletonAnimatorGraphicLobby"));
    ExposeShaderCurveBend(
        r.Class<ShaderCurveSkeletonAnimatorGraphic, SkeletonAnimatorGraphic>("ShaderCurveSkeletonAnimatorGraphic"));
    ExposeShaderCurveBend(r.Class<ShaderCurveSkeletonAnimatorGraphicLobby, SkeletonAnimatorGraphicLobby>(
        "ShaderCurveSkeletonAnimatorGraphicLobby"));
}

}  // namespace Corvina
