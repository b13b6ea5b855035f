/*
 * Shapes a graphic between two side curves held in refCurves. ReportSet names the curves,
 * SetCtrlPoints and FixTextToRectTrans place their control points in the rect's local space, and
 * GetBCurveSandwichSpacePoint mixes the two into one point. A missing or null curve is skipped or
 * gives a zero vector.
 */
#include "ui/effects/CurvedGraphicHor.h"

#include "platform/canvas/RectTransform.h"

namespace Corvina {

using engine::Vector3;
using engine::ui::extensions::CUIBezierCurve;

void CurvedGraphicHor::SetCtrlPoints(int index, const std::vector<Vector3>* ctrlPoints) {
    if (index != kRight && index != kLeft) return;
    if (!ctrlPoints || ctrlPoints->size() < CUIBezierCurve::kPointCount) return;
    if (refCurves.size() <= static_cast<size_t>(index)) return;
    CUIBezierCurve* curve = refCurves[static_cast<size_t>(index)].get();
    engine::RectTransform* rt = rectTransform();
    if (!curve || !rt) return;
    const engine::Rect r = rt->rect();
    const float w = r.width, h = r.height;
    const engine::Vector2 pivot = rt->pivot();
    curve->controlPoints.resize(CUIBezierCurve::kPointCount);
    for (int i = 0; i < CUIBezierCurve::kPointCount; ++i) {
        const Vector3& p = (*ctrlPoints)[static_cast<size_t>(i)];
        // Subtracting size times pivot moves the fractions into local space around the pivot: with
        // width 200 and pivot.x 0.5, p.x 0.75 gives 150 - 100 = 50. z is not scaled.
        curve->controlPoints[static_cast<size_t>(i)] = Vector3(p.x * w - w * pivot.x, p.y * h - h * pivot.y, p.z);
    }
    UpdateCurveControlPointRatios();
}

Vector3 CurvedGraphicHor::GetBCurveSandwichSpacePoint(float xTime, float yTime) const {
    CUIBezierCurve* right = refCurves.size() > kRight ? refCurves[kRight].get() : nullptr;
    CUIBezierCurve* left = refCurves.size() > kLeft ? refCurves[kLeft].get() : nullptr;
    if (!right || !left) return Vector3{};
    // An xTime of 1 gives the right curve alone and 0 the left; values outside 0..1 are not
    // clamped and extrapolate.
    return right->GetPoint(yTime) * xTime + left->GetPoint(yTime) * (1.0f - xTime);
}

void CurvedGraphicHor::ReportSet() {
    // The order must match kRight and kLeft, which index refCurves elsewhere.
    static const char* const kNames[] = {"RightRefCurve", "LeftRefCurve"};
    ReportSetCurves(kNames, 2);
}

void CurvedGraphicHor::FixTextToRectTrans() {
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    const engine::Rect r = rt->rect();
    const float w = r.width, h = r.height;
    const engine::Vector2 pivot = rt->pivot();
    for (int i = 0; i < 2 && static_cast<size_t>(i) < refCurves.size(); ++i) {
        CUIBezierCurve* c = refCurves[static_cast<size_t>(i)].get();
        if (!c) continue;
        c->controlPoints.resize(CUIBezierCurve::kPointCount);
        const float x = (i == kRight ? w : 0.0f) - w * pivot.x;
        // Dividing by 3 spreads the four points evenly from bottom to top: height 100 and pivot.y
        // 0.5 give about -50, -16.7, 16.7 and 50.
        for (int j = 0; j < CUIBezierCurve::kPointCount; ++j)
            c->controlPoints[static_cast<size_t>(j)] = Vector3(x, h * static_cast<float>(j) / 3.0f - h * pivot.y, 0.0f);
    }
}

}  // namespace Corvina
