/*
 * Enlarges a target transform on pointer down and restores it on pointer up, both computed from
 * the scale stored in Start, so repeated presses do not build up.
 */
#include "ui/layout/UIButtonClickScale.h"

#include "platform/core/GameObject.h"

namespace Corvina {

void UIButtonClickScale::Start() {
    engine::Transform* target = targetTrans.get();
    // Leaves _btn unset, so IsValid stays false and neither handler touches the scale.
    if (!target) return;
    _originTransScale = target->localScale;
    _btn = target->GetComponent<engine::ui::Button>();
}

void UIButtonClickScale::Reset() {
    if (auto* b = GetComponent<engine::ui::Button>()) b->set_transition(engine::ui::Selectable::Transition::None);
}

bool UIButtonClickScale::IsValid() const {
    engine::ui::Button* b = _btn.get();
    return b && b->interactable() && targetTrans;
}

void UIButtonClickScale::OnPointerDown(engine::events::PointerEventData&) {
    if (IsValid()) targetTrans->localScale = _originTransScale * clickScale;
}

void UIButtonClickScale::OnPointerUp(engine::events::PointerEventData&) {
    if (IsValid()) targetTrans->localScale = _originTransScale;
}

}  // namespace Corvina
