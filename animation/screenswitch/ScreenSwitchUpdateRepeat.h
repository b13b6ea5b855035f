#pragma once
#include "animation/screenswitch/LayerInfo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace engine {
class Canvas;
}

namespace Corvina::CameraEx {

// Base of the parallax strips: registers on its speed layer with the manager when
// it starts and leaves when destroyed; the manager calls update with the layer's
// scroll position. The base lays out and moves nothing. Main thread only.
class ScreenSwitchUpdateRepeat : public engine::Behaviour {
public:
    float initialOffset = 0.0f;  // added to the scroll position
    float interval = 0.0f;       // gap between copies
    engine::Handle<engine::Canvas> canvas;  // the canvas the strip lives in
    SpeedLayer speedLayer = SpeedLayer::Layer0;

    void Start() override;
    void OnDestroy() override;

    virtual void init() {}
    virtual void updateParams() {}
    virtual void update(float positionX) { (void)positionX; }

protected:
    void RegisterWithManager();
};

}  // namespace Corvina::CameraEx
