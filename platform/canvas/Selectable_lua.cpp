/*
 * Registers the selectable, its transition settings, the graphic raycaster and the button with the
 * Lua registry. The settings are value types that scripts build with New, edit and assign back
 * through the selectable's properties, which run the C++ setters and so refresh the look. Many
 * members are registered twice, under a plain name and an m_ name, and both lead to the same field
 * or accessor pair.
 */
#include "platform/canvas/Button.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/canvas/Selectable.h"
#include "platform/canvas/SelectableLua.h"
#include "platform/canvas/UIEvent_lua.h"
#include "platform/events/EventsLua.h"
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"

namespace engine {

void ExposeSelectable(lua::Registry& r) {
    using namespace ui;
    using S = Selectable;
    // New and defaultColorBlock both build a fresh block with the defaults from Selectable.h, such
    // as a multiplier of 1 and a fade of 0.1 seconds, so editing one result doesn't alter the
    // next.
    r.Value<ColorBlock>("Engine.UI.ColorBlock")
        .Static("New", [] { return ColorBlock{}; })
        .StaticProperty("defaultColorBlock", [] { return ColorBlock{}; })
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration)
        .Field("m_NormalColor", &ColorBlock::normalColor)
        .Field("m_HighlightedColor", &ColorBlock::highlightedColor)
        .Field("m_PressedColor", &ColorBlock::pressedColor)
        .Field("m_SelectedColor", &ColorBlock::selectedColor)
        .Field("m_DisabledColor", &ColorBlock::disabledColor)
        .Field("m_ColorMultiplier", &ColorBlock::colorMultiplier)
        .Field("m_FadeDuration", &ColorBlock::fadeDuration);
    // Builds the getter and setter for one sprite member. The struct holds shared pointers while
    // scripts pass raw ones, so the getter lends the pointer and the setter goes through
    // SharedFrom to share ownership. The member pointer m is captured by value because the
    // returned lambdas outlive this call.
    auto sprite = [](std::shared_ptr<Sprite> SpriteState::*m) {
        return std::make_pair([m](SpriteState& s) { return (s.*m).get(); },
                              [m](SpriteState& s, Sprite* v) { s.*m = SharedFrom(v); });
    };
    auto spriteState = r.Value<SpriteState>("Engine.UI.SpriteState");
    spriteState.Static("New", [] { return SpriteState{}; });
    for (auto [name, member] : {std::pair{"highlightedSprite", &SpriteState::highlightedSprite},
                                {"pressedSprite", &SpriteState::pressedSprite},
                                {"selectedSprite", &SpriteState::selectedSprite},
                                {"disabledSprite", &SpriteState::disabledSprite}}) {
        auto [get, set] = sprite(member);
        std::string n(name);
        spriteState.Property(n, get, set);
        // Makes the m_ name by raising the first letter: for highlightedSprite, 'h' - 'a' + 'A'
        // gives 'H', and the second property becomes m_HighlightedSprite. This works only while
        // names in the list start with a lower-case ASCII letter.
        n[0] = static_cast<char>(n[0] - 'a' + 'A');
        spriteState.Property("m_" + n, get, set);
    }
    // The triggers are plain strings, so they are bound directly as fields, without the accessor
    // pairs the sprites need.
    r.Value<AnimationTriggers>("Engine.UI.AnimationTriggers")
        .Static("New", [] { return AnimationTriggers{}; })
        .Field("normalTrigger", &AnimationTriggers::normalTrigger)
        .Field("highlightedTrigger", &AnimationTriggers::highlightedTrigger)
        .Field("pressedTrigger", &AnimationTriggers::pressedTrigger)
        .Field("selectedTrigger", &AnimationTriggers::selectedTrigger)
        .Field("disabledTrigger", &AnimationTriggers::disabledTrigger)
        .Field("m_NormalTrigger", &AnimationTriggers::normalTrigger)
        .Field("m_HighlightedTrigger", &AnimationTriggers::highlightedTrigger)
        .Field("m_PressedTrigger", &AnimationTriggers::pressedTrigger)
        .Field("m_SelectedTrigger", &AnimationTriggers::selectedTrigger)
        .Field("m_DisabledTrigger", &AnimationTriggers::disabledTrigger);
    // The numbers here and in SelectionState repeat the enumerator values in Selectable.h by hand;
    // a change there must be made here too, or scripts would read the wrong names.
    r.Enum<S::Transition>("Engine.UI.Selectable.Transition", {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});
    r.Enum<S::SelectionState>("Engine.UI.Selectable.SelectionState",
                              {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}});
    // Settings go through their setters rather than as fields, so an assignment from a script runs
    // OnSetProperty. That holds for the m_ names as well. currentSelectionState is given a getter
    // alone, since it is computed from the flags. The pointer handlers are wrapped by
    // ScriptEventCall, which adapts functions taking event data for calls from scripts.
    r.Class<S, Behaviour>("Engine.UI.Selectable")
        .Property("interactable", &S::interactable, &S::set_interactable)
        .Property("targetGraphic", &S::targetGraphic, &S::set_targetGraphic)
        .Property("transition", &S::transition, &S::set_transition)
        .Property("colors", &S::colors, &S::set_colors)
        .Property("spriteState", &S::spriteState, &S::set_spriteState)
        .Property("animationTriggers", &S::animationTriggers, &S::set_animationTriggers)
        .Property("m_Interactable", &S::interactable, &S::set_interactable)
        .Property("m_TargetGraphic", &S::targetGraphic, &S::set_targetGraphic)
        .Property("m_Transition", &S::transition, &S::set_transition)
        .Property("m_Colors", &S::colors, &S::set_colors)
        .Property("m_SpriteState", &S::spriteState, &S::set_spriteState)
        .Property("m_AnimationTriggers", &S::animationTriggers, &S::set_animationTriggers)
        .Property("currentSelectionState", &S::currentSelectionState)
        .Method("IsInteractable", &S::IsInteractable)
        .Method("IsActive", &S::IsActive)
        .Method("IsPressed", &S::IsPressed)
        .Method("IsHighlighted", &S::IsHighlighted)
        .Method("Select", &S::Select)
        .Method("OnPointerDown", events::ScriptEventCall(&S::OnPointerDown))
        .Method("OnPointerUp", events::ScriptEventCall(&S::OnPointerUp))
        .Method("OnPointerEnter", events::ScriptEventCall(&S::OnPointerEnter))
        .Method("OnPointerExit", events::ScriptEventCall(&S::OnPointerExit));
    r.Class<GraphicRaycaster, events::BaseRaycaster>("Engine.UI.GraphicRaycaster")
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Field("m_IgnoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    // Names Selectable as its base, so just the button's own additions are listed. onClick has a
    // getter and no setter: scripts work on the button's existing event instead of replacing it.
    r.Class<Button, Selectable>("Engine.UI.Button")
        .Property("onClick", [](Button& b) { return b.onClick(); })
        .Method("OnPointerClick", events::ScriptEventCall(&Button::OnPointerClick))
        .Method("OnSubmit", events::ScriptEventCall(&Button::OnSubmit));
    ExposeEvent<Button::ButtonClickedEvent>(r, "Engine.UI.Button.ButtonClickedEvent");
    // Adds Invoke to the event type under the name used just above. The lambda fixes the call to
    // no arguments, as a click carries no value.
    r.Class<Button::ButtonClickedEvent>("Engine.UI.Button.ButtonClickedEvent")
        .Method("Invoke", [](Button::ButtonClickedEvent& e) { e.Invoke(); });
}

}  // namespace engine
