#pragma once
#include <vector>

#include "animation/screenswitch/ScreenSwitchUpdateRepeat.h"
#include "platform/math/Vector3.h"

namespace engine {
class RectTransform;
}

namespace Corvina::CameraEx {

// A strip that tiles copies of one child element across the screen and slides
// them by the scroll position, wrapping by one period so the screen stays covered.
// Laid out once when it starts; a strip without canvas, or whose element is not
// its direct child, never registers.
class ScreenSwitchUpdateSingleRepeat : public ScreenSwitchUpdateRepeat {
public:
    // Copies beyond this are not made (a tiny or zero-sized element would ask for
    // unbounded numbers).
    static constexpr int kMaxCopies = 512;

    engine::Handle<engine::RectTransform> repeatTrans;  // the element, a child of this object
    std::vector<engine::Handle<engine::RectTransform>> _repeatRectTrans;  // the element, then its copies
    engine::Vector3 _initialPos;  // local position of the first element at phase 0
    float _length = 0.0f;         // one tiling period
    float _screenSizeX = 0.0f;    // the screen width in this object's local units
    float _width = 0.0f;          // the element's width

    void Start() override;
    // Makes the copies afresh: as many as the screen width takes, plus the element.
    void init() override;
    // Widens the gap so the copies span the screen, and places the first at the left edge.
    void updateParams() override;
    void update(float positionX) override;
};

}  // namespace Corvina::CameraEx
