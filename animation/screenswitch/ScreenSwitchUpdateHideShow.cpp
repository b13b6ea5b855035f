/*
 * Does the on-screen check with a range measured from two edge rectangles instead of given sizes.
 * In Awake the camera comes first because each ScreenX call goes through it, and the range must
 * exist before the first check. Later checks reuse that range and record the x they saw.
 */
#include "animation/screenswitch/ScreenSwitchUpdateHideShow.h"

#include <cmath>

#include "animation/controllers/AnimationCtrllerBase.h"
#include "animation/screenswitch/CanvasCamera.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/Camera.h"

namespace Corvina::CameraEx {

void ScreenSwitchUpdateHideShow::Awake() {
    _animationCtrllerBase = gameObject()->GetComponent<AnimationCtrllerBase>();
    const engine::Canvas* canvas = gameObject()->GetComponent<engine::Canvas>();
    // Falls back to the canvas itself when it reports no root canvas.
    worldCamera = CanvasCamera(canvas && canvas->rootCanvas() ? canvas->rootCanvas() : canvas);
    _world2ScreenPosXTarget = ScreenX();
    generateRange();
    RegisterWithManager();
    UpdatePosition();
}

void ScreenSwitchUpdateHideShow::generateRange() {
    const float x = ScreenX();
    float dl = 0, dr = 0;
    if (engine::RectTransform* left = rectLeftEdge.get()) {
        engine::Vector3 p = left->position();
        // Steps from the pivot to the left side in world units: pivot 0.25, width 200 and scale
        // 0.5 give 25.
        p.x -= left->pivot().x * left->rect().width * std::fabs(left->lossyScale().x);
        dl = x - ScreenX(p);
    }
    if (engine::RectTransform* right = rectRightEdge.get()) {
        engine::Vector3 p = right->position();
        p.x += (1 - right->pivot().x) * right->rect().width * std::fabs(right->lossyScale().x);
        dr = ScreenX(p) - x;
    }
    // With the entry at 500, edges at 440 and 590 and a 1000 pixel screen, dl is 60 and dr is 90,
    // so the range is (-90, 1060). A missing edge adds 0.
    _range = {-dr, static_cast<float>(engine::Screen::width()) + dl};
}

void ScreenSwitchUpdateHideShow::UpdatePosition() {
    // While disabled, the controller stays in its last state rather than being turned off.
    if (!gameObject()->activeInHierarchy() || !enabled()) return;
    _world2ScreenPosXTarget = ScreenX();
    SwitchController(_world2ScreenPosXTarget);
}

}  // namespace Corvina::CameraEx
