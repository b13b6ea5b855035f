#pragma once
#include "platform/canvas/Image.h"

namespace Corvina::UIEffect {

// An image of shining points: when enabled (and WillReset) its material's
// "_ModifiedTime" becomes the time since the scene was loaded.
class UIEffectShiningPointList : public engine::ui::Image {
public:
    bool WillReset = true;
    static int modifiedTimeId();
    void TimeReset();
    void OnEnable() override;
};

}  // namespace Corvina::UIEffect
