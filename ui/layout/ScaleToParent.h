#pragma once
#include "host/util/AdjustDirection.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"
#include "ui/layout/MatchMode.h"

namespace Corvina::UI {

// Scales its rect transform (x and y) at start and every frame so that it covers
// (Expand) or fits into (Shrink) its parent's rectangle, times Percent. The size
// compared is preferredSize when both its sides are set, else the own rectangle.
class ScaleToParent : public engine::Behaviour {
public:
    engine::Handle<engine::RectTransform> ParentTransform;  // the parent's when left empty
    engine::Handle<engine::RectTransform> SelfTransform;    // the own one when left empty
    engine::Vector2 preferredSize{0, 0};
    AdjustDirection Direction = AdjustDirection::Auto;
    float Percent = 1.0f;
    UI::MatchMode MatchMode = UI::MatchMode::Expand;

    void Start() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit();
};

}  // namespace Corvina::UI
