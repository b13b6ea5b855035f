#pragma once
#include <memory>

#include "platform/canvas/Selectable.h"
#include "platform/canvas/UIEvent.h"

namespace engine::ui {

// A push button: a left-button click or a submit calls onClick's listeners.
class Button : public Selectable, public events::IPointerClickHandler, public events::ISubmitHandler {
public:
    using ButtonClickedEvent = UIEvent<>;

    // Shared so a script holding it never outlives it.
    const std::shared_ptr<ButtonClickedEvent>& onClick() const { return m_OnClick; }

    // A press: fires onClick when the button is active and interactable.
    void Click();
    // Left button only.
    void OnPointerClick(events::PointerEventData& eventData) override;
    // Presses, then shows the pressed state for one colour fade before the current one.
    void OnSubmit(events::BaseEventData& eventData) override;
    // A destroyed button lets its listeners (and the script functions they hold) go.
    void OnDestroy() override;

private:
    std::shared_ptr<ButtonClickedEvent> m_OnClick = std::make_shared<ButtonClickedEvent>();
};

}  // namespace engine::ui
