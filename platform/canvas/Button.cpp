/*
 * Fires the click event on a left click or a submit, provided the button is active and
 * interactable.
 */
#include "platform/canvas/Button.h"

#include "platform/events/PointerEventData.h"

namespace engine::ui {

void Button::Click() {
    if (!IsActive() || !IsInteractable()) return;
    m_OnClick->Invoke();
}

void Button::OnPointerClick(events::PointerEventData& eventData) {
    if (eventData.button != events::PointerEventData::InputButton::Left) return;
    Click();
}

void Button::OnSubmit(events::BaseEventData&) {
    Click();
    // Tested again because a listener may have disabled the button during Click.
    if (!IsActive() || !IsInteractable()) return;
    FlashPressed();
}

void Button::OnDestroy() { m_OnClick->RemoveAllListeners(); }

}  // namespace engine::ui
