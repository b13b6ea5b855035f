#pragma once
#include "animation/screenswitch/ScreenSwitchUpdateConfig.h"

namespace engine {
class RectTransform;
}

namespace Corvina::CameraEx {

// A configuration whose range comes from two edge rectangles marking the entry's
// left and right extremes (either may be missing), measured when it wakes, seen
// through the camera of the root canvas above it. It checks only while enabled.
class ScreenSwitchUpdateHideShow : public ScreenSwitchUpdateConfig {
public:
    engine::Handle<engine::RectTransform> rectLeftEdge;
    engine::Handle<engine::RectTransform> rectRightEdge;
    float _world2ScreenPosXTarget = 0.0f;  // the entry's last screen x

    void Awake() override;
    void UpdatePosition() override;
    // _range from the edges: the screen widened by how far they reach past the entry.
    void generateRange();
};

}  // namespace Corvina::CameraEx
