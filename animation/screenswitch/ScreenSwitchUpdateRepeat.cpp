/*
 * Joins and leaves the manager's layer list through the live instance; with no manager at Start
 * the strip stays unregistered, as nothing here tries again.
 */
#include "animation/screenswitch/ScreenSwitchUpdateRepeat.h"

#include "animation/screenswitch/ScreenSwitchUpdateMgr.h"

namespace Corvina::CameraEx {

void ScreenSwitchUpdateRepeat::Start() { RegisterWithManager(); }

void ScreenSwitchUpdateRepeat::RegisterWithManager() {
    if (ScreenSwitchUpdateMgr* mgr = ScreenSwitchUpdateMgr::Instance()) mgr->Register(this);
}

void ScreenSwitchUpdateRepeat::OnDestroy() {
    if (ScreenSwitchUpdateMgr* mgr = ScreenSwitchUpdateMgr::Instance()) mgr->UnRegister(this);
}

}  // namespace Corvina::CameraEx
