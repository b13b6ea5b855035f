#pragma once
#include "host/boot/BaseCLoadingState.h"

namespace Corvina::GameLoad {

// Installs the Lua module loaders, then completes the boot.
class SetupLuaCLoadingState : public BaseCLoadingState {
public:
    using BaseCLoadingState::BaseCLoadingState;
    CLoadingState State() const override { return CLoadingState::SetupLua; }

protected:
    void _OnEnterState() override;
    void _OnUpdate() override { Report(0.1f); }
};

}  // namespace Corvina::GameLoad
