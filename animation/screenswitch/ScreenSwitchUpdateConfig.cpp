/*
 * Turns an entry's animation controller on or off by comparing its screen x with a range. Awake
 * collects the controller, camera and range, joins the manager's group and makes a first check at
 * once; later checks come through UpdatePosition. Missing parts are tolerated: without a manager
 * the index stays -1, and without a controller a check changes nothing.
 */
#include "animation/screenswitch/ScreenSwitchUpdateConfig.h"

#include "animation/controllers/AnimationCtrllerBase.h"
#include "animation/screenswitch/CanvasCamera.h"
#include "animation/screenswitch/ScreenSwitchUpdateMgr.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/Camera.h"

namespace Corvina::CameraEx {

void ScreenSwitchUpdateConfig::Awake() {
    _animationCtrllerBase = gameObject()->GetComponent<AnimationCtrllerBase>();
    worldCamera = CanvasCamera(gameObject()->GetComponent<engine::Canvas>());
    // With a 1000 pixel screen and sizeModified (50, 80) the range is (-80, 1050): at -80 the
    // right reach just touches the left screen border, at 1050 the left reach touches the right
    // one.
    _range = {-sizeModified.y, static_cast<float>(engine::Screen::width()) + sizeModified.x};
    RegisterWithManager();
    UpdatePosition();
}

void ScreenSwitchUpdateConfig::RegisterWithManager() {
    ScreenSwitchUpdateMgr* mgr = ScreenSwitchUpdateMgr::Instance();
    if (!mgr) return;  // the manager wakes first, with its scene
    registeredType_ = intType;
    _managedIndex = mgr->Register(this, intType);
}

void ScreenSwitchUpdateConfig::OnDestroy() {
    if (ScreenSwitchUpdateMgr* mgr = ScreenSwitchUpdateMgr::Instance(); mgr && _managedIndex >= 0)
        mgr->UnregisterScreenSwitchUpdateConfig(registeredType_, _managedIndex);
    // Cleared so that a second call cannot free the same index again.
    _managedIndex = -1;
}

float ScreenSwitchUpdateConfig::ScreenX(const engine::Vector3& world) const {
    return engine::RectTransformUtility::WorldToScreenPoint(worldCamera.get(), world).x;
}

float ScreenSwitchUpdateConfig::ScreenX() const { return ScreenX(transform()->position()); }

void ScreenSwitchUpdateConfig::SwitchController(float x) {
    if (AnimationCtrllerBase* c = _animationCtrllerBase.get()) c->SetEnabled(_range.x <= x && x <= _range.y);
}

void ScreenSwitchUpdateConfig::UpdatePosition() {
    if (!gameObject()->activeInHierarchy()) return;
    SwitchController(ScreenX());
}

}  // namespace Corvina::CameraEx
