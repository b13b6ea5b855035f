#pragma once
#include "host/boot/BaseCLoadingState.h"
#include "platform/core/Routine.h"

namespace Corvina::GameLoad {

// Starts the services, rebuilds the Lua environment, creates the cache folders.
class PresettingCLoadingState : public BaseCLoadingState {
public:
    using BaseCLoadingState::BaseCLoadingState;
    CLoadingState State() const override { return CLoadingState::Presetting; }

protected:
    void _OnEnterState() override;
    void _OnUpdate() override { Report(0.01f); }

private:
    engine::Routine MainRoutine();
    void StartServices();
    void WriteFirstLaunchMarker();
    // Logs and reports a failure of this state; the boot stays in Presetting.
    void Fail(const std::exception& e);
};

}  // namespace Corvina::GameLoad
