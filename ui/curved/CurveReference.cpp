/*
 * Supplies the curved UI pieces with what they take from a reel: the bend fields of its skeleton
 * graphic, and a reference position in their own parent's space.
 */
#include "ui/curved/CurveReference.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "ui/curved/CurveStrips.h"
#include "ui/skeleton/ShaderCurveSkeletonAnimatorGraphic.h"

namespace Corvina::curve {

bool ReadSkeletonBend(const engine::Transform& trans, BendFields& out) {
    const auto* g = trans.GetComponent<ShaderCurveSkeletonAnimatorGraphic>();
    // out keeps its old values here, so callers must look at the result.
    if (!g) return false;
    // The offsets become whole units, cut toward zero: 12.9 gives 12, -3.7 gives -3, and NaN gives
    // 0.
    out.offsetX = TruncOffset(g->horOffset);
    out.offsetY = TruncOffset(g->verOffset);
    out.angle = g->angle;
    out.depth = g->depth2D;
    out.angleFactor = g->angleFactor;
    return true;
}

engine::Vector3 PositionInParentSpace(const engine::Component& self, const engine::Transform& reference) {
    const engine::Vector3 world = reference.position();
    const engine::Transform* own = self.transform();
    const engine::Transform* parent = own ? own->parent() : nullptr;
    return parent ? parent->InverseTransformPoint(world) : world;
}

}  // namespace Corvina::curve
