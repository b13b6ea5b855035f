#pragma once
#include <string>

#include "host/boot/BaseCLoadingState.h"
#include "platform/core/Routine.h"

namespace Corvina::GameLoad {

// Reads the package info shipped in the application into PackageInfo.
class GetPackageInfoCLoadingState : public BaseCLoadingState {
public:
    using BaseCLoadingState::BaseCLoadingState;
    CLoadingState State() const override { return CLoadingState::GetPackageInfo; }
    // Fills PackageInfo from the file's text. Throws std::runtime_error when the text is
    // not a JSON object, a present key lacks "version" or "md5", or a "res" entry lacks "|".
    static void ParsePackageInfo(const std::string& text);

protected:
    void _OnEnterState() override;
    void _OnUpdate() override { Report(0.02f); }

private:
    engine::Routine ReadRoutine();
};

}  // namespace Corvina::GameLoad
