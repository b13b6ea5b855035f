#pragma once
#include "host/util/AdjustDirection.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Behaviour.h"

namespace Corvina::UI {

// Scales SrcTransform uniformly every frame by Percent × (the target's side /
// its own side), the side chosen by Direction (Auto: the height when the target is
// relatively wider than the source, else the width).
class ScaleByParent : public engine::Behaviour {
public:
    engine::Handle<engine::RectTransform> TargetTransform;
    engine::Handle<engine::RectTransform> SrcTransform;
    AdjustDirection Direction = AdjustDirection::Auto;
    float Percent = 1.0f;

    void Update() override;
};

}  // namespace Corvina::UI
