/*
 * Times how long the pointer stays down to tell a long press from a click. OnPointerDown notes the
 * start, Update compares the elapsed time every frame, and a release or exit stops the count.
 * longPressTriggered_ outlives the release, so that the click that follows it can be dropped; the
 * next press clears it.
 */
#include "ui/layout/LongPressButton.h"

#include "animation/callbacks/EventBaseEx.h"
#include "platform/core/Time.h"

namespace Corvina {

double LongPressButton::Now() const { return useUnscaledTime ? engine::Time::unscaledTime() : engine::Time::time(); }

void LongPressButton::OnPointerDown(engine::events::PointerEventData& eventData) {
    if (IsDestroyRequested()) return;
    Selectable::OnPointerDown(eventData);
    timePressStarted_ = Now();
    isPointerDown_ = true;
    longPressTriggered_ = false;
}

void LongPressButton::OnPointerUp(engine::events::PointerEventData& eventData) {
    if (IsDestroyRequested()) return;
    Selectable::OnPointerUp(eventData);
    isPointerDown_ = false;
}

void LongPressButton::OnPointerExit(engine::events::PointerEventData& eventData) {
    if (IsDestroyRequested()) return;
    Selectable::OnPointerExit(eventData);
    isPointerDown_ = false;
}

void LongPressButton::OnPointerClick(engine::events::PointerEventData&) {
    if (IsDestroyRequested() || longPressTriggered_) return;
    onClick_->Invoke();
}

void LongPressButton::Update() {
    if (!isPointerDown_ || longPressTriggered_) return;
    if (Now() - timePressStarted_ > durationThreshold) {
        // Set before the listeners run, so they already see the press as triggered and later
        // frames cannot fire it again.
        longPressTriggered_ = true;
        onLongPress_->Invoke();
    }
}

void LongPressButton::ClearAllCallBack() {
    EventBaseEx::RemoveAllListenersEx(*onLongPress_);
    EventBaseEx::RemoveAllListenersEx(*onClick_);
}

void LongPressButton::OnDestroy() {
    // The event objects are shared and may outlive the button, so their listeners are removed
    // explicitly.
    Selectable::OnDestroy();
    isPointerDown_ = false;
    ClearAllCallBack();
}

}  // namespace Corvina
