#pragma once
#include <string>

#include "host/boot/BaseCLoadingState.h"
#include "platform/core/Routine.h"

namespace Corvina::GameLoad {

// Asks the center server for versions, digests and content links; shows the
// maintenance view while the service is closed.
class CheckVersionCLoadingState : public BaseCLoadingState {
public:
    static inline int RetryCount = 5;

    using BaseCLoadingState::BaseCLoadingState;
    CLoadingState State() const override { return CLoadingState::CheckVersion; }
    // Stores the reply, shows the version label, then moves on or shows maintenance.
    // Throws std::runtime_error for a reply that is not an object or lacks a key.
    void HandleReply(const std::string& text);
    // "v{0}{5} {1}-{2}-{3}-{4}" from the settings.
    static std::string VersionLabel();

protected:
    void _OnEnterState() override;

private:
    engine::Routine VersionRoutine();
};

}  // namespace Corvina::GameLoad
