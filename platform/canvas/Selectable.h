#pragma once
#include <memory>
#include <string>

#include "platform/canvas/Graphic.h"
#include "platform/core/Behaviour.h"
#include "platform/events/EventHandlers.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace engine::ui {

// The tints of a selectable's states for the colour-tint transition.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;  // applied to the state's tint
    float fadeDuration = 0.1f;     // seconds, real time
};

// The sprites of a selectable's states for the sprite-swap transition (null: the image's own).
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

// The animator triggers of a selectable's states for the animation transition.
struct AnimationTriggers {
    std::string normalTrigger = "Normal";
    std::string highlightedTrigger = "Highlighted";
    std::string pressedTrigger = "Pressed";
    std::string selectedTrigger = "Selected";
    std::string disabledTrigger = "Disabled";
};

// Base of the UI controls the user operates. It follows the pointer (inside,
// pressed with the left button) and the event system's selection, and shows the
// resulting state through its transition: a colour fade of the target graphic's
// renderer, a sprite swap on the target image, or an animator trigger on its own
// object. Transitions run only while the object is active; entering the
// hierarchy shows the state at once, later changes fade.
class Selectable : public Behaviour,
                   public events::IPointerDownHandler,
                   public events::IPointerUpHandler,
                   public events::IPointerEnterHandler,
                   public events::IPointerExitHandler,
                   public events::ISelectHandler,
                   public events::IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool interactable() const { return m_Interactable; }
    // Changing it shows the new state; turning it off drops the selection.
    void set_interactable(bool on);
    // The graphic that shows the control's state (may be null).
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void set_targetGraphic(Graphic* g);
    Transition transition() const { return m_Transition; }
    void set_transition(Transition t);
    const ColorBlock& colors() const { return m_Colors; }
    void set_colors(const ColorBlock& c);
    const SpriteState& spriteState() const { return m_SpriteState; }
    void set_spriteState(const SpriteState& s);
    const AnimationTriggers& animationTriggers() const { return m_AnimationTriggers; }
    void set_animationTriggers(const AnimationTriggers& t);

    // Whether the control accepts input now.
    virtual bool IsInteractable() const { return m_Interactable; }
    bool IsActive() const { return isActiveAndEnabled(); }
    // The state shown: Disabled, Pressed, Selected, Highlighted, then Normal.
    SelectionState currentSelectionState() const;
    bool IsPressed() const { return IsActive() && isPointerDown_; }
    bool IsHighlighted() const { return IsActive() && isPointerInside_ && !isPointerDown_ && !hasSelection_; }
    // Makes this the event system's selected object.
    void Select();

    // Left button only for down and up.
    void OnPointerDown(events::PointerEventData& eventData) override;
    void OnPointerUp(events::PointerEventData& eventData) override;
    void OnPointerEnter(events::PointerEventData& eventData) override;
    void OnPointerExit(events::PointerEventData& eventData) override;
    void OnSelect(events::BaseEventData& eventData) override;
    void OnDeselect(events::BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Shows state through the transition (at once when instant).
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Shows the current state, fading, when active and interactable.
    void EvaluateAndTransitionToSelectionState();
    // Shows the pressed state (fading) for one colour fade duration of real time,
    // then the current state: how a submit looks.
    void FlashPressed();
    // Drops pointer and selection state and shows the normal look at once.
    virtual void InstantClearState();

    bool m_Interactable = true;
    Handle<Graphic> m_TargetGraphic;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    AnimationTriggers m_AnimationTriggers;

private:
    void StartColorTween(Color target, bool instant);
    void DoSpriteSwap(const std::shared_ptr<Sprite>& sprite);
    void TriggerAnimation(const std::string& trigger);
    Routine FinishFlash();
    // A changed setting shows the current state.
    void OnSetProperty();

    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;
};

}  // namespace engine::ui
