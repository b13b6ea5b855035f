#pragma once
#include <array>
#include <functional>

#include "host/boot/BaseCLoadingState.h"
#include "platform/core/Routine.h"

namespace Corvina::GameLoad {

// Brings the inner-game and outer-game Lua bundles in the cache up to the server's
// digests: keeps a valid cached copy, copies the packaged one, or downloads it.
class UpdateLuaFileCLoadingState : public BaseCLoadingState {
public:
    static constexpr int MAX_TRY_COUNT = 100;
    // Bound of the first download try (the retry rule gives it none).
    static constexpr int FIRST_TRY_TIMEOUT = 60;

    using BaseCLoadingState::BaseCLoadingState;
    CLoadingState State() const override { return CLoadingState::UpdateLuaFile; }

protected:
    void _OnEnterState() override;
    void _OnUpdate() override { Report(0.06f); }

private:
    void _OnEnterLuaState(int index, std::function<void()> callback);
    engine::Routine UpdateRoutine(int index, std::function<void()> callback);
    std::array<int, 2> _tryCount{0, 0};
};

}  // namespace Corvina::GameLoad
