/*
 * Evaluates a cubic Bezier curve from its control points, supplies a default straight line, and
 * passes change notices to whoever set the callback.
 */
#include "platform/uiext/CUIBezierCurve.h"

namespace engine::ui::extensions {

Vector3 CUIBezierCurve::GetPoint(float t) const {
    if (controlPoints.size() < kPointCount) return Vector3{};
    const float u = 1.0f - t;
    // The weights sum to 1 for each t; at 0.5 they are 1/8, 3/8, 3/8, 1/8.
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    const Vector3 &p0 = controlPoints[0], &p1 = controlPoints[1], &p2 = controlPoints[2], &p3 = controlPoints[3];
    return Vector3(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y,
                   a * p0.z + b * p1.z + c * p2.z + d * p3.z);
}

void CUIBezierCurve::ReportSet() {
    // Extra points also count as incomplete and are discarded.
    if (controlPoints.size() == kPointCount) return;
    controlPoints.clear();
    for (int i = 0; i < kPointCount; ++i) controlPoints.emplace_back(static_cast<float>(i) / 3.0f, 0.0f, 0.0f);
}

void CUIBezierCurve::Refresh() {
    if (OnRefresh) OnRefresh();
}

}  // namespace engine::ui::extensions
