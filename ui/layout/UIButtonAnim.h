#pragma once
#include <memory>

#include "platform/canvas/Button.h"
#include "platform/canvas/Selectable.h"
#include "platform/core/Transform.h"
#include "platform/events/EventHandlers.h"
#include "platform/math/Vector3.h"

namespace Corvina {

// A button that shrinks its target to clickScale while pressed, when its own
// transition is off. A left click or a submit fires onClick while it is active
// and interactable; a submit also flashes the pressed state.
class UIButtonAnim : public engine::ui::Selectable,
                     public engine::events::IPointerClickHandler,
                     public engine::events::ISubmitHandler {
public:
    using ButtonClickedEvent = engine::ui::Button::ButtonClickedEvent;

    float clickScale = 0.96f;
    engine::Handle<engine::Transform> targetTrans;

    // Shared so a script holding it never outlives it.
    const std::shared_ptr<ButtonClickedEvent>& onClick() const { return m_OnClick; }

    // The target's scale at start.
    void Start() override;
    // Interactable, no transition of its own, and a target.
    bool IsValid() const;
    void OnPointerClick(engine::events::PointerEventData& eventData) override;
    void OnSubmit(engine::events::BaseEventData& eventData) override;
    void OnPointerDown(engine::events::PointerEventData& eventData) override;
    void OnPointerUp(engine::events::PointerEventData& eventData) override;
    // Lets the click listeners (and the script functions they hold) go.
    void OnDestroy() override;

private:
    void Press();

    engine::Vector3 _originTransScale{1, 1, 1};
    std::shared_ptr<ButtonClickedEvent> m_OnClick = std::make_shared<ButtonClickedEvent>();
};

}  // namespace Corvina
