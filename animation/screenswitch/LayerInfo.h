#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace Corvina::CameraEx {

class ScreenSwitchUpdateRepeat;

// The parallax layers a strip can belong to.
enum class SpeedLayer { Layer0 = 0, Layer1 = 1, Layer2 = 2, Layer3 = 3, Layer4 = 4, Layer5 = 5 };

// One parallax layer of the screen-switch manager: its strips move by the scroll
// offset times Scale.
struct LayerInfo {
    static constexpr float DefaultScale = 1.0f;

    SpeedLayer speedLayer = SpeedLayer::Layer0;
    float Scale = DefaultScale;
    std::vector<engine::Handle<ScreenSwitchUpdateRepeat>> ScreenSwitchUpdateRepeats;  // registered strips, in order
};

}  // namespace Corvina::CameraEx
