#include "animation/controllers/AnimationCtrllerBase.h"

#include "animation/controllers/UpdateCollections.h"

namespace Corvina {

void AnimationCtrllerBase::Awake() {
    if (hasNeedFrameUpdate) {
        if (auto* registry = UpdateCollections::GetInstance()) {
            _updateIndexIn = registry->AddUpdate(this);
            _lateUpdateIndexIn = registry->AddLateUpdate(this);
        }
    }
    if (Enabled) EnableAll(true);
    else DisableAll(true);
    _isInited = true;
}

void AnimationCtrllerBase::OnDestroy() {
    // Frees what was taken at wake-up, whatever Gather did to hasNeedFrameUpdate since,
    // and only slots that still hold this controller.
    if (_updateIndexIn < 0 && _lateUpdateIndexIn < 0) return;
    if (auto* registry = UpdateCollections::Current()) {
        registry->RemoveUpdate(_updateIndexIn, this);
        registry->RemoveLateUpdate(_lateUpdateIndexIn, this);
    }
    _updateIndexIn = _lateUpdateIndexIn = -1;
}

void AnimationCtrllerBase::SetEnabled(bool enabled) {
    if (enabled == Enabled) return;
    if (enabled) EnableAll(false);
    else DisableAll(false);
}

void AnimationCtrllerBase::SwitchEnable() {
    if (Enabled) DisableAll(false);
    else EnableAll(false);
}

}  // namespace Corvina
