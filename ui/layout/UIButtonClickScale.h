#pragma once
#include "platform/canvas/Button.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/events/EventHandlers.h"
#include "platform/math/Vector3.h"

namespace Corvina {

// Grows the target by clickScale while the pointer holds it down, for a button
// whose own transition is off. Acts only while the target's button exists and is
// interactable.
class UIButtonClickScale : public engine::Behaviour,
                           public engine::events::IPointerDownHandler,
                           public engine::events::IPointerUpHandler {
public:
    float clickScale = 1.03f;
    engine::Handle<engine::Transform> targetTrans;

    // The target's scale at start, and its button.
    void Start() override;
    // The editor's reset: the button on this object gets no transition of its own.
    void Reset();
    bool IsValid() const;
    void OnPointerDown(engine::events::PointerEventData& eventData) override;
    void OnPointerUp(engine::events::PointerEventData& eventData) override;

private:
    engine::Vector3 _originTransScale{1, 1, 1};
    engine::Handle<engine::ui::Button> _btn;
};

}  // namespace Corvina
