/*
 * Drives the boot as a chain of state objects. EnterState builds the object for a state, makes it
 * current and runs its entry; the state later calls GoToState, which leads back into EnterState.
 * Update passes on to whichever object is current, and Report sends a state's display name and
 * progress to SlotsGameManager.
 */
#include "host/boot/GameLoadMgr.h"

#include <algorithm>

#include "host/boot/CheckVersionCLoadingState.h"
#include "host/boot/GetPackageInfoCLoadingState.h"
#include "host/boot/PresettingCLoadingState.h"
#include "host/boot/SetupLuaCLoadingState.h"
#include "host/boot/UpdateLuaFileCLoadingState.h"
#include "host/entry/SlotsGameManager.h"
#include "host/util/LogUtil.h"
#include "services/analytics/AnalysisMgr.h"

namespace Corvina::GameLoad {

const char* CLoadingStateName(CLoadingState s) {
    switch (s) {
        case CLoadingState::Presetting: return "Presetting";
        case CLoadingState::GetPackageInfo: return "GetPackageInfo";
        case CLoadingState::CheckVersion: return "CheckVersion";
        case CLoadingState::UpdateLuaFile: return "UpdateLuaFile";
        case CLoadingState::SetupLua: return "SetupLua";
        case CLoadingState::Complete: return "Complete";
    }
    // The returned pointer has to outlive the call, hence the static buffer. The next unlisted
    // value named on the same thread overwrites it.
    static thread_local std::string other;
    other = std::to_string(static_cast<int>(s));
    return other.c_str();
}

GameLoadMgr& GameLoadMgr::Me() {
    static GameLoadMgr* me = new GameLoadMgr();  // never destroyed
    return *me;
}

void GameLoadMgr::StartGameLoad() {
    _initCount += 1;
    // True for the first boot only: the count is 1 then and 2 after a restart. It must be set
    // before EnterState, because Presetting reads it during its entry.
    _firstInit = _initCount < 2;
    EnterState(CLoadingState::Presetting);
}

void GameLoadMgr::EnterState(CLoadingState state) {
    std::shared_ptr<BaseCLoadingState> obj;
    switch (state) {
        case CLoadingState::Presetting: obj = std::make_shared<PresettingCLoadingState>(*this); break;
        case CLoadingState::GetPackageInfo: obj = std::make_shared<GetPackageInfoCLoadingState>(*this); break;
        case CLoadingState::CheckVersion: obj = std::make_shared<CheckVersionCLoadingState>(*this); break;
        case CLoadingState::UpdateLuaFile: obj = std::make_shared<UpdateLuaFileCLoadingState>(*this); break;
        case CLoadingState::SetupLua: obj = std::make_shared<SetupLuaCLoadingState>(*this); break;
        // Complete has no object, so _loadState becomes null and Update does nothing from then on.
        default: break;
    }
    _loadState = obj;
    _state = state;
    const std::string name = CLoadingStateName(state);
    LogUtil::Log("switch to state : " + name);
    // Keep the state object alive through its own entry, even if it moves on.
    if (obj) obj->NotifyEnterState();
    // An entry that moves on by itself finishes the nested EnterState first, so the event for
    // Complete is sent before the one for SetupLua.
    AnalysisMgr::Me().TrackStateUpdate(name);
}

void GameLoadMgr::Update() {
    // The local copy keeps the object alive if its own update switches the state.
    if (auto s = _loadState) s->Update();
}

std::string GameLoadMgr::GetStateDisplayName(CLoadingState state) {
    switch (state) {
        case CLoadingState::Presetting:
        case CLoadingState::GetPackageInfo:
        case CLoadingState::CheckVersion:
        case CLoadingState::UpdateLuaFile:
        case CLoadingState::SetupLua: return CLoadingStateName(state);
        default: return "...";
    }
}

int GameLoadMgr::GetTimeOut(int retryCount) {
    // Multiplied as long long so that a large count cannot overflow int. A count of 5 gives 150,
    // 25 gives 750 and is cut to 600, and a negative count gives 0.
    long long t = static_cast<long long>(DEFAULT_TIMEOUT_INCREMENT) * retryCount;
    return static_cast<int>(std::clamp<long long>(t, 0, DEFAULT_MAX_TIMEOUT));
}

void BaseCLoadingState::GoToState(CLoadingState state) { _gameLoadMgr.EnterState(state); }

std::string BaseCLoadingState::DisplayedStateName() const { return GameLoadMgr::GetStateDisplayName(State()); }

void BaseCLoadingState::Report(float progress) const {
    SlotsGameManager::Me().ReportLoadingProgress(DisplayedStateName(), progress);
}

}  // namespace Corvina::GameLoad
