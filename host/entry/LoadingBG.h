#pragma once
#include "platform/canvas/Button.h"
#include "platform/core/Behaviour.h"

// The launch background's component with the privacy-policy and terms buttons.
class LoadingBG : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Button> PolicyButton;
    engine::Handle<engine::ui::Button> TermsButton;

    void OnClickPolicy();
    void OnClickTerms();
};
