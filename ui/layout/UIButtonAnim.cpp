/*
 * Drives a button that scales its target while pressed. Start records the target's scale;
 * pointer-down and pointer-up both write from that record, so repeated presses do not add up.
 * Clicks and submits meet in Press, which checks the state before invoking onClick.
 */
#include "ui/layout/UIButtonAnim.h"

#include "platform/events/PointerEventData.h"

namespace Corvina {

void UIButtonAnim::Start() {
    if (engine::Transform* t = targetTrans.get()) _originTransScale = t->localScale;
}

bool UIButtonAnim::IsValid() const { return interactable() && transition() == Transition::None && targetTrans; }

void UIButtonAnim::Press() {
    if (!IsActive() || !IsInteractable()) return;
    m_OnClick->Invoke();
}

void UIButtonAnim::OnPointerClick(engine::events::PointerEventData& eventData) {
    if (eventData.button != engine::events::PointerEventData::InputButton::Left) return;
    Press();
}

void UIButtonAnim::OnSubmit(engine::events::BaseEventData&) {
    Press();
    // Asked again after Press, because a click listener may have deactivated or disabled the
    // button.
    if (!IsActive() || !IsInteractable()) return;
    FlashPressed();
}

void UIButtonAnim::OnPointerDown(engine::events::PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsValid()) targetTrans->localScale = _originTransScale * clickScale;
}

void UIButtonAnim::OnPointerUp(engine::events::PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    // If IsValid() has turned false during the press, the scale is not restored here.
    if (IsValid()) targetTrans->localScale = _originTransScale;
}

void UIButtonAnim::OnDestroy() { m_OnClick->RemoveAllListeners(); }

}  // namespace Corvina
