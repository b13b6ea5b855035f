/*
 * Scales a source rectangle until its chosen side equals Percent times the target's. Each frame
 * starts afresh from the two rectangles, so there is no state to reset.
 */
#include "ui/layout/ScaleByParent.h"

#include "host/util/CommonUtil.h"

namespace Corvina::UI {

void ScaleByParent::Update() {
    engine::RectTransform* target = TargetTransform.get();
    engine::RectTransform* src = SrcTransform.get();
    if (!target || !src) return;
    if (Percent <= 0) {
        src->localScale = {0, 0, 0};
        return;
    }
    AdjustDirection dir = Direction;
    if (dir == AdjustDirection::Auto) {
        const engine::Rect t = target->rect();
        const engine::Rect s = src->rect();
        dir = t.width / t.height > s.width / s.height ? AdjustDirection::Height : AdjustDirection::Width;
    }
    const float t = CommonUtil::SelectTransValueByDirection(dir, target);
    const float s = CommonUtil::SelectTransValueByDirection(dir, src);
    if (s == 0) return;
    const float k = t * Percent / s;
    // Overwrites the scale, z included, rather than multiplying it: a height of 1000 against 500
    // at Percent 1 gives 2.
    src->localScale = {k, k, k};
}

}  // namespace Corvina::UI
