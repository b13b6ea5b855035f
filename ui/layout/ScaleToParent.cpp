/*
 * Fits a rectangle to its parent by scale alone. Start and Update both run Fit, which fills in
 * empty transforms, picks a side, and divides the parent's side by the preferred or own one.
 */
#include "ui/layout/ScaleToParent.h"

#include "host/util/DeviceUtil.h"
#include "platform/core/GameObject.h"

namespace Corvina::UI {

namespace {
float Side(const engine::Rect& r, AdjustDirection d) { return d == AdjustDirection::Width ? r.width : r.height; }
}  // namespace

void ScaleToParent::Fit() {
    if (!SelfTransform) SelfTransform = engine::RectTransform::From(transform());
    engine::RectTransform* self = SelfTransform.get();
    if (!self) return;
    // Checked before the parent is looked up, so a zero Percent hides the rectangle even without a
    // parent.
    if (Percent <= 0) {
        self->localScale = {0, 0, 0};
        return;
    }
    if (!ParentTransform) ParentTransform = engine::RectTransform::From(transform()->parent());
    engine::RectTransform* parent = ParentTransform.get();
    if (!parent) return;

    const engine::Rect pr = parent->rect();
    AdjustDirection dir = Direction;
    if (dir == AdjustDirection::Auto) {
        const bool wide = pr.width / pr.height > DeviceUtil::DesignRatio;
        const bool expand = MatchMode == UI::MatchMode::Expand;
        // Wide with Expand and narrow with Shrink take the height; the other two pairs take the
        // width.
        dir = wide == expand ? AdjustDirection::Height : AdjustDirection::Width;
    }
    const float t = Side(pr, dir);
    // Both sides must be set: {0, 500} counts as no preference.
    const bool preferred = preferredSize.x != 0 && preferredSize.y != 0;
    const float v = preferred ? (dir == AdjustDirection::Width ? preferredSize.x : preferredSize.y) : Side(self->rect(), dir);
    if (v == 0) return;
    const float k = t * Percent / v;
    self->localScale = {k, k, 1};
}

}  // namespace Corvina::UI
