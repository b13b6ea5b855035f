#pragma once
#include <memory>

#include "platform/canvas/Selectable.h"
#include "platform/canvas/UIEvent.h"

namespace engine::ui {

// A push button: a click calls onClick's listeners.
class Button : public Selectable {
public:
    using ButtonClickedEvent = UIEvent<>;

    // Shared so a script holding it never outlives it.
    const std::shared_ptr<ButtonClickedEvent>& onClick() const { return m_OnClick; }

    // A click (as the pointer would make one): fires onClick when the button
    // is active and interactable.
    void Click();

private:
    std::shared_ptr<ButtonClickedEvent> m_OnClick = std::make_shared<ButtonClickedEvent>();
};

}  // namespace engine::ui
