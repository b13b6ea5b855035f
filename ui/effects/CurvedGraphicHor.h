#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/uiext/CUIGraphic.h"

namespace Corvina {

// The curved mesh modifier turned a quarter: two side curves, index 0 the child
// "RightRefCurve" and index 1 the child "LeftRefCurve", evaluated along the
// height and mixed across the width. Main thread only.
class CurvedGraphicHor : public engine::ui::extensions::CUIGraphic {
public:
    static constexpr int kRight = 0;
    static constexpr int kLeft = 1;

    // Control point i of curve index (0 right, 1 left) from ctrlPoints[i], given as
    // fractions of the rect. Ignored for another index or fewer than 4 points.
    void SetCtrlPoints(int index, const std::vector<engine::Vector3>* ctrlPoints);
    // Right and left curves at yTime, mixed by xTime.
    engine::Vector3 GetBCurveSandwichSpacePoint(float xTime, float yTime) const override;
    void ReportSet() override;
    // Both curves as straight vertical lines on the rect's sides.
    void FixTextToRectTrans() override;
};

}  // namespace Corvina
