#pragma once
#include <memory>
#include <string>

#include "host/boot/BaseCLoadingState.h"
#include "host/boot/CLoadingState.h"

namespace Corvina::GameLoad {

// Runs the boot from start-up (and after every soft restart) until Lua can be required:
// Presetting, GetPackageInfo, CheckVersion, UpdateLuaFile, SetupLua, Complete.
class GameLoadMgr {
public:
    static constexpr int DEFAULT_TIMEOUT = 30;
    static constexpr int DEFAULT_TIMEOUT_INCREMENT = 30;
    static constexpr int DEFAULT_RETRYCOUNT = 30;
    static constexpr int DEFAULT_MAX_TIMEOUT = 600;

    static GameLoadMgr& Me();
    GameLoadMgr(const GameLoadMgr&) = delete;
    GameLoadMgr& operator=(const GameLoadMgr&) = delete;

    // Counts the boot and enters Presetting.
    void StartGameLoad();
    // Builds the state's object, logs, runs its entry, sends the analytics event.
    void EnterState(CLoadingState state);
    void Update();
    bool IsComplete() const { return _state == CLoadingState::Complete; }
    bool IsFirstInit() const { return _firstInit; }
    CLoadingState State() const { return _state; }
    int InitCount() const { return _initCount; }
    static std::string GetStateDisplayName(CLoadingState state);
    // 30 × retryCount seconds, kept within 0 … 600.
    static int GetTimeOut(int retryCount);

private:
    GameLoadMgr() = default;
    CLoadingState _state = CLoadingState::Presetting;
    std::shared_ptr<BaseCLoadingState> _loadState;
    bool _firstInit = true;
    int _initCount = 0;
};

}  // namespace Corvina::GameLoad
