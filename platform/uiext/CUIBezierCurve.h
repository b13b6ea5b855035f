#pragma once
#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace engine::ui::extensions {

// A cubic Bezier reference curve: four control points in its object's local space
// (the curved graphic's space when the curve's object sits at the graphic's origin).
// Usage: curve->controlPoints = {...}; curve->Refresh();
class CUIBezierCurve : public Behaviour {
public:
    static constexpr int kPointCount = 4;

    std::vector<Vector3> controlPoints;
    // Called by Refresh; the curved graphic that owns the curve sets it.
    std::function<void()> OnRefresh;

    // The point at parameter t (0 at the first control point, 1 at the last); the
    // origin while the curve has fewer than four points.
    Vector3 GetPoint(float t) const;
    // Makes the four control points (a straight line from (0, 0, 0) to (1, 0, 0))
    // when they are missing or incomplete.
    void ReportSet();
    // Tells the owner that the points changed.
    void Refresh();
};

}  // namespace engine::ui::extensions
