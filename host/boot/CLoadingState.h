#pragma once
#include <cstdint>

namespace Corvina::GameLoad {

enum class CLoadingState : int32_t {
    Presetting = 0,
    GetPackageInfo = 1,
    CheckVersion = 2,
    UpdateLuaFile = 3,
    SetupLua = 4,
    Complete = 5,
};

// The enumeration name ("Presetting", ..., "Complete"); the number for other values.
const char* CLoadingStateName(CLoadingState s);

}  // namespace Corvina::GameLoad
