#pragma once
#include <cmath>
#include <vector>

#include "platform/math/Vector3.h"
#include "ui/skeleton/SkeletonCurve.h"

namespace Corvina {

// Wraps a skeleton graphic's vertices around a horizontal cylinder axis, like the drum
// of a slot reel: the rect's height (taken at the last per-frame step) spans `angle`
// degrees of arc; a vertex at y = -verOffset stays at height 0 and depth z. Base: an
// animator-driven skeleton graphic; the derived class calls StepRectSize after its
// per-frame step. A saved rect height of 0 leaves the vertices as they are.
template <class Base>
class CurveSkeletonBend : public Base {
public:
    float angle = 0.0f;      // degrees of arc the rect's height is wrapped over
    float horOffset = 0.0f;  // added to every bent vertex's x
    float verOffset = 0.0f;  // added to a vertex's y before its angle is taken
    float usingAngle = 0.0f; // the angle radius was last computed for
    float radius = 0.0f;     // cylinder radius in canvas units
    engine::Vector2 savedRectSize{0.0f, 0.0f};
    engine::Handle<engine::RectTransform> m_rectTransform;

    // H / ((usingAngle / 360) × 2π) with H the rect height now; 0 when usingAngle is 0.
    float GetCyllinderRadiusInCanvasSpace() {
        return skeletoncurve::CylinderRadius(skeletoncurve::RectHeight(*this, m_rectTransform), usingAngle);
    }
    void UpdateUsedParam() { radius = GetCyllinderRadiusInCanvasSpace(); }

    // (x + horOffset, r sin a, z + r cos a − r) with a the vertex's angle; the
    // position unchanged when usingAngle or the saved rect height is 0.
    engine::Vector3 CanvasToCyllinderVertical(engine::Vector3 p) const {
        if (usingAngle == 0.0f || savedRectSize.y == 0.0f) return p;
        const float a = usingAngle * ((p.y + verOffset) / savedRectSize.y) * 0.017453292f;
        const float r = radius;
        return engine::Vector3(p.x + horOffset, r * std::sin(a), p.z + r * std::cos(a) - r);
    }
    engine::Vector3 CanvasToCurvedCanvas(engine::Vector3 p) const { return CanvasToCyllinderVertical(p); }

    // Bends the whole buffer in place, computing the radius first when the angle changed.
    void ModifyVertices(std::vector<engine::Vector3>& vertices) override {
        if (usingAngle != angle) {
            usingAngle = angle;
            radius = GetCyllinderRadiusInCanvasSpace();
        }
        if (usingAngle == 0.0f || savedRectSize.y == 0.0f) return;
        for (auto& p : vertices) p = CanvasToCurvedCanvas(p);
    }

protected:
    // After the per-frame step: keep the rect size unless it barely moved.
    void StepRectSize() { skeletoncurve::StepRectSize(*this, m_rectTransform, savedRectSize); }
};

}  // namespace Corvina
