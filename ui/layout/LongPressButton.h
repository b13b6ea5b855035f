#pragma once
#include <memory>

#include "platform/canvas/Selectable.h"
#include "platform/core/ListenerEvent.h"
#include "platform/events/EventHandlers.h"

namespace Corvina {

// A selectable that tells a long press from a click: held longer than
// durationThreshold seconds (strictly) it fires onLongPress once, and the click
// that ends that press fires nothing; a shorter press fires onClick. Any pointer
// button counts and interactable is not asked. Once destroyed (or asked to be) it
// ignores pointer events, and its listeners are dropped.
class LongPressButton : public engine::ui::Selectable, public engine::events::IPointerClickHandler {
public:
    float durationThreshold = 1.0f;
    bool useUnscaledTime = false;  // real time instead of game time

    // Shared so a script holding one never outlives it.
    const std::shared_ptr<engine::ListenerEvent>& onLongPress() const { return onLongPress_; }
    const std::shared_ptr<engine::ListenerEvent>& onClick() const { return onClick_; }
    bool isPointerDown() const { return isPointerDown_; }
    bool longPressTriggered() const { return longPressTriggered_; }
    double timePressStarted() const { return timePressStarted_; }

    void OnPointerDown(engine::events::PointerEventData& eventData) override;
    void OnPointerUp(engine::events::PointerEventData& eventData) override;
    void OnPointerExit(engine::events::PointerEventData& eventData) override;
    void OnPointerClick(engine::events::PointerEventData& eventData) override;
    // Removes every listener of both events, those added from Lua included.
    void ClearAllCallBack();

    void Update() override;
    void OnDestroy() override;

private:
    double Now() const;

    std::shared_ptr<engine::ListenerEvent> onLongPress_ = std::make_shared<engine::ListenerEvent>();
    std::shared_ptr<engine::ListenerEvent> onClick_ = std::make_shared<engine::ListenerEvent>();
    bool isPointerDown_ = false;
    bool longPressTriggered_ = false;
    double timePressStarted_ = 0;
};

}  // namespace Corvina
