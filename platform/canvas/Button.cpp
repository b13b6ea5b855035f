#include "platform/canvas/Button.h"

namespace engine::ui {

void Button::Click() {
    if (!IsActive() || !IsInteractable()) return;
    m_OnClick->Invoke();
}

}  // namespace engine::ui
