/*
 * Keeps the maintenance dialog and the timed restart behind it, each through one handle. A
 * non-zero countdown builds the dialog on demand and fills it; a positive one with a printable end
 * also starts a routine that waits, closes the dialog and asks SlotsGameManager for the launch
 * scene. Zero closes the dialog and stops the routine.
 */
#include "host/entry/GameFix.h"

#include <ctime>

#include "host/entry/SlotsGameManager.h"
#include "host/util/CommonUtil.h"
#include "host/util/CoroutineUtil.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

namespace Corvina {

GameFix& GameFix::Me() {
    static GameFix* me = new GameFix();
    return *me;
}

bool GameFix::TryShowMaintainView(long long countDownTime) {
    if (countDownTime != 0) {
        ShowFixView(countDownTime);
        return true;
    }
    CloseFixView();
    StopReloadCo();
    return false;
}

// A negative countdown skips the block below, so endText stays empty and the dialog shows its
// error panel, with no restart scheduled by this call.
void GameFix::ShowFixView(long long countDownTime) {
    std::string endText;
    if (countDownTime > 0) {
        endText = GetEndFixTime(countDownTime);
        // An end that cannot be a date shows the error panel, which waits for a restart.
        if (!endText.empty()) StartReloadCo(countDownTime);
    }
    TryCreateFixView();
    if (auto* v = maintainView_.get()) v->ShowFixView(endText);
}

void GameFix::CloseFixView() {
    if (auto* v = maintainView_.get()) engine::Object::Destroy(v->gameObject());
    maintainView_.reset();
}

std::string GameFix::GetEndFixTime(long long leftTime) {
    const std::time_t now = std::time(nullptr);
    // Beyond the calendar (year 9999) or the clock's range there is no end date.
    constexpr long long kLastSecond = 253402300799;  // 9999-12-31 23:59:59 UTC
    // Subtracting now from the limit, rather than adding it to leftTime, keeps a huge leftTime
    // from overflowing before it is rejected.
    if (leftTime > kLastSecond - static_cast<long long>(now)) return {};
    std::time_t end = now + static_cast<std::time_t>(leftTime);
    std::tm local{};
    if (!localtime_r(&end, &local) || local.tm_year + 1900 > 9999) return {};
    char buf[32];
    // With 5400 seconds left at 10:00 local time on 3 May, this gives "05/03-11:30".
    if (std::strftime(buf, sizeof buf, "%m/%d-%H:%M", &local) == 0) return {};
    return buf;
}

void GameFix::StartReloadCo(long long leftTime) {
    // An earlier countdown ends first, so at most one restart is pending.
    StopReloadCo();
    reload_ = CoroutineUtil::StartCoroutine(ReloadRoutine(leftTime));
}

void GameFix::StopReloadCo() {
    if (reload_.IsRunning()) CoroutineUtil::StopCoroutine(reload_);
    reload_ = {};
}

void GameFix::TryCreateFixView() {
    if (maintainView_) return;
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/GameFix/GameFix");
    if (!prefab) return;
    engine::GameObject* go = prefab->Instantiate(nullptr);
    if (!go) return;
    go->transform()->localPosition = engine::Vector3::zero();
    auto* dlg = go->GetComponentInChildren<GameFixDlg>(true);
    maintainView_ = engine::Handle<GameFixDlg>(dlg);
    if (dlg) dlg->SetShowState(false);
}

engine::Routine GameFix::ReloadRoutine(long long leftTime) {
    co_await engine::WaitForSecondsRealtime{static_cast<double>(leftTime)};
    CloseFixView();
    // The routine forgets its own handle here, so a later StopReloadCo finds nothing to stop.
    reload_ = {};
    CommonUtil::GC();
    SlotsGameManager::Me().ReturnLaunchScene();
}

}  // namespace Corvina
