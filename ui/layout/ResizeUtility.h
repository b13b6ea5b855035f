#pragma once
#include "host/util/AdjustDirection.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

namespace Corvina::UI {

// Sizes AdjustTransform every frame to its size at wake-up times
// Percent × (the target's side / the source's side), the side chosen by Direction
// (Auto: the height when the target is wider than the design ratio, else the width).
class ResizeUtility : public engine::Behaviour {
public:
    engine::Handle<engine::RectTransform> TargetTransform;
    engine::Handle<engine::RectTransform> SrcTransform;
    engine::Handle<engine::RectTransform> AdjustTransform;  // the own rect transform when left empty
    AdjustDirection Direction = AdjustDirection::Auto;
    float Percent = 1.0f;

    engine::Vector2 originSize() const { return OriginSize; }

    void Awake() override;
    void Update() override;

private:
    engine::Vector2 OriginSize{0, 0};
};

}  // namespace Corvina::UI
