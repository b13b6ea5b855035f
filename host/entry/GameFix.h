#pragma once
#include <string>

#include "host/entry/GameFixDlg.h"
#include "platform/core/Routine.h"

namespace Corvina {

// The maintenance view: the end of a maintenance, or an error panel; restarts the
// game softly when a maintenance ends.
class GameFix {
public:
    static GameFix& Me();
    GameFix(const GameFix&) = delete;
    GameFix& operator=(const GameFix&) = delete;

    // countdown ≠ 0: shows the view, true; 0: closes it and stops the countdown, false.
    bool TryShowMaintainView(long long countDownTime);
    void ShowFixView(long long countDownTime);
    void CloseFixView();
    // Local time now + leftTime seconds as "MM/dd-HH:mm"; "" when that is no date
    // (past the year 9999 or the clock's range).
    static std::string GetEndFixTime(long long leftTime);
    void StartReloadCo(long long leftTime);
    void StopReloadCo();
    void TryCreateFixView();
    GameFixDlg* maintainView() const { return maintainView_.get(); }
    bool reloadRunning() const { return reload_.IsRunning(); }

private:
    GameFix() = default;
    engine::Routine ReloadRoutine(long long leftTime);
    engine::Handle<GameFixDlg> maintainView_;
    engine::RoutineHandle reload_;
};

}  // namespace Corvina
