/*
 * Resizes a rectangle in proportion to how a target compares with a source. Awake records the
 * starting size, and Update multiplies that record, not the current size, so the result does not
 * build up over frames.
 */
#include "ui/layout/ResizeUtility.h"

#include "host/util/CommonUtil.h"
#include "host/util/DeviceUtil.h"

namespace Corvina::UI {

void ResizeUtility::Awake() {
    if (!AdjustTransform) AdjustTransform = engine::RectTransform::From(transform());
    if (AdjustTransform) OriginSize = AdjustTransform->sizeDelta();
}

void ResizeUtility::Update() {
    engine::RectTransform* target = TargetTransform.get();
    engine::RectTransform* src = SrcTransform.get();
    engine::RectTransform* adjust = AdjustTransform.get();
    if (!target || !src || !adjust) return;
    if (Percent <= 0) {
        adjust->set_sizeDelta({0, 0});
        return;
    }
    AdjustDirection dir = Direction;
    if (dir == AdjustDirection::Auto) {
        const engine::Rect r = target->rect();
        dir = r.width / r.height > DeviceUtil::DesignRatio ? AdjustDirection::Height : AdjustDirection::Width;
    }
    const float t = CommonUtil::SelectTransValueByDirection(dir, target);
    const float s = CommonUtil::SelectTransValueByDirection(dir, src);
    // Avoids dividing by zero; the size from the last frame stays.
    if (s == 0) return;
    // With both sides 1080 and Percent 2, k is 2 and an original 300 x 100 becomes 600 x 200.
    const float k = t * Percent / s;
    adjust->set_sizeDelta({k * OriginSize.x, k * OriginSize.y});
}

}  // namespace Corvina::UI
