/*
 * Turns pointer and selection events into the look of a UI control. Handlers record three flags
 * (pointer inside, pointer down, selected), currentSelectionState ranks them into one state, and
 * DoStateTransition maps that state to a tint, sprite or trigger and applies the one the
 * transition setting picks. Setters take the same path through OnSetProperty, so a changed setting
 * shows without waiting for an event. Enabling rebuilds the state and shows it at once; disabling
 * clears the flags.
 */
#include "platform/canvas/Selectable.h"

#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/Image.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/events/EventSystem.h"
#include "platform/events/PointerEventData.h"
#include "platform/motion/Animator.h"

namespace engine::ui {

using events::EventSystem;
using events::PointerEventData;

void Selectable::set_interactable(bool on) {
    if (m_Interactable == on) return;
    m_Interactable = on;
    // m_Interactable is already false here, so if dropping the selection calls OnDeselect, that
    // handler clears hasSelection_ but starts no fade. OnSetProperty then shows Disabled in a
    // single transition.
    if (!on)
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    OnSetProperty();
}

void Selectable::set_targetGraphic(Graphic* g) {
    m_TargetGraphic = Handle<Graphic>(g);
    OnSetProperty();
}

void Selectable::set_transition(Transition t) {
    m_Transition = t;
    OnSetProperty();
}

void Selectable::set_colors(const ColorBlock& c) {
    m_Colors = c;
    OnSetProperty();
}

void Selectable::set_spriteState(const SpriteState& s) {
    m_SpriteState = s;
    OnSetProperty();
}

void Selectable::set_animationTriggers(const AnimationTriggers& t) {
    m_AnimationTriggers = t;
    OnSetProperty();
}

void Selectable::OnSetProperty() {
    // Settings made before Awake are stored without a transition; OnEnable shows them later.
    if (awoken()) DoStateTransition(currentSelectionState(), false);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // A call made while the event system is in the middle of changing the selection is ignored, so
    // selection changes don't nest.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable())
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &eventData);
    // Set after the selection request, so the transition that follows ends in Pressed, which
    // outranks Selected. The flag is recorded even when the control isn't interactable.
    isPointerDown_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // After a click that selected the control, releasing the button shows Selected rather than
    // Highlighted, even with the pointer still inside, because selection ranks above hover.
    isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(events::BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(events::BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::Awake() {
    if (!m_TargetGraphic) m_TargetGraphic = Handle<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    EventSystem* es = EventSystem::current();
    // OnDisable cleared the flag, so it is read back from the event system, which may already hold
    // this object as its selection.
    hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
    isPointerDown_ = false;
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() { InstantClearState(); }

void Selectable::EvaluateAndTransitionToSelectionState() {
    // The flags have changed by now even when this returns early. If the pointer enters while the
    // control is not interactable, a later set_interactable(true) finds isPointerInside_ set and
    // shows Highlighted.
    if (!IsActive() || !IsInteractable()) return;
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::FlashPressed() {
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(FinishFlash());
}

// Waits in unscaled time, so a slowed or paused game clock doesn't hold the flash. With a fade of
// 0.1 and frames of 0.04 s, elapsed goes 0.04, 0.08, 0.12 and the loop yields three times; a fade
// of 0 yields none. The real state is looked up at the end, since FlashPressed never sets
// isPointerDown_.
Routine Selectable::FinishFlash() {
    const float fade = m_Colors.fadeDuration;
    float elapsed = 0;
    while (elapsed < fade) {
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame{};
    }
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::InstantClearState() {
    isPointerInside_ = false;
    isPointerDown_ = false;
    hasSelection_ = false;
    switch (m_Transition) {
    case Transition::ColorTint: StartColorTween(Color::white(), true); break;
    case Transition::SpriteSwap: DoSpriteSwap(nullptr); break;
    case Transition::Animation: TriggerAnimation(m_AnimationTriggers.normalTrigger); break;
    default: break;
    }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Inactive objects keep their flags and settings but start no tween, swap or trigger.
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    Color tint;
    // Stays null for Normal, which clears the override so that the image shows its own sprite.
    std::shared_ptr<Sprite> sprite;
    std::string trigger;
    switch (state) {
    case SelectionState::Normal:
        tint = m_Colors.normalColor;
        trigger = m_AnimationTriggers.normalTrigger;
        break;
    case SelectionState::Highlighted:
        tint = m_Colors.highlightedColor;
        sprite = m_SpriteState.highlightedSprite;
        trigger = m_AnimationTriggers.highlightedTrigger;
        break;
    case SelectionState::Pressed:
        tint = m_Colors.pressedColor;
        sprite = m_SpriteState.pressedSprite;
        trigger = m_AnimationTriggers.pressedTrigger;
        break;
    case SelectionState::Selected:
        tint = m_Colors.selectedColor;
        sprite = m_SpriteState.selectedSprite;
        trigger = m_AnimationTriggers.selectedTrigger;
        break;
    case SelectionState::Disabled:
        tint = m_Colors.disabledColor;
        sprite = m_SpriteState.disabledSprite;
        trigger = m_AnimationTriggers.disabledTrigger;
        break;
    }
    switch (m_Transition) {
    case Transition::ColorTint: StartColorTween(tint * m_Colors.colorMultiplier, instant); break;
    case Transition::SpriteSwap: DoSpriteSwap(sprite); break;
    case Transition::Animation: TriggerAnimation(trigger); break;
    default: break;
    }
}

void Selectable::StartColorTween(Color target, bool instant) {
    if (Graphic* g = m_TargetGraphic.get()) g->CrossFadeColor(target, instant ? 0.0f : m_Colors.fadeDuration, true, true);
}

void Selectable::DoSpriteSwap(const std::shared_ptr<Sprite>& sprite) {
    // A null target, or a graphic that isn't an Image, leaves the swap without effect.
    if (auto* image = dynamic_cast<Image*>(m_TargetGraphic.get())) image->set_overrideSprite(sprite);
}

void Selectable::TriggerAnimation(const std::string& trigger) {
    auto* animator = GetComponent<Animator>();
    if (m_Transition != Transition::Animation || !animator || !animator->isActiveAndEnabled() ||
        !animator->runtimeAnimatorController() || trigger.empty())
        return;
    // A trigger set for an earlier state can still be pending, so all five are reset first;
    // otherwise the animator could follow the old state after the new one.
    for (const std::string* t : {&m_AnimationTriggers.normalTrigger, &m_AnimationTriggers.highlightedTrigger,
                                 &m_AnimationTriggers.pressedTrigger, &m_AnimationTriggers.selectedTrigger,
                                 &m_AnimationTriggers.disabledTrigger})
        animator->ResetTrigger(*t);
    animator->SetTrigger(trigger);
}

}  // namespace engine::ui
