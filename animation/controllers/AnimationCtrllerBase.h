#pragma once
#include "platform/core/Behaviour.h"

namespace Corvina {

// Base of the animation controllers: registers with UpdateCollections when it wakes
// (if hasNeedFrameUpdate) and unregisters when destroyed; pauses (DisableAll) or
// resumes (EnableAll) what it controls. A state asked for before waking is applied
// at wake-up. Main thread only.
class AnimationCtrllerBase : public engine::Behaviour {
public:
    bool _isInited = false;
    int _updateIndexIn = -1;
    int _lateUpdateIndexIn = -1;
    bool hasNeedFrameUpdate = true;
    bool Enabled = true;

    void Awake() override;
    void OnDestroy() override;

    virtual void Gather() {}
    virtual void DisableAll(bool awake) {}
    virtual void EnableAll(bool awake) {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual bool HasIllegalData() { return false; }

    // EnableAll or DisableAll when enabled differs from Enabled.
    void SetEnabled(bool enabled);
    void SwitchEnable();
};

}  // namespace Corvina
