/*
 * Publishes the launch view and the maintenance singleton to Lua. The strings are the names
 * scripts use, so a C++ method can be renamed without touching scripts only while its string stays
 * the same.
 */
#include "host/entry/GameFix.h"
#include "host/entry/GameInitialView.h"
#include "host/entry/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeGameInitialView(lua::Registry& r) {
    // RefreshLoadingText stays callable for scripts although it does nothing; Start, Current and
    // the mail texts are not registered here.
    r.Class<GameInitialView, engine::Behaviour>("GameInitialView")
        .Method("RefreshVersion", &GameInitialView::RefreshVersion)
        .Method("RefreshLoadingText", &GameInitialView::RefreshLoadingText)
        .Method("RefreshProgress", &GameInitialView::RefreshProgress)
        .Method("ShowProgress", &GameInitialView::ShowProgress)
        .Method("OnRefreshButtonState", &GameInitialView::OnRefreshButtonState)
        .Method("OnContact", &GameInitialView::OnContact)
        .Field("isShowContact", &GameInitialView::isShowContact);
    // Scripts get the instance through Me, as the constructor is private; GetEndFixTime needs no
    // instance.
    r.Class<GameFix>("Corvina.GameFix")
        .Static("Me", &GameFix::Me)
        .Method("TryShowMaintainView", &GameFix::TryShowMaintainView)
        .Method("ShowFixView", &GameFix::ShowFixView)
        .Method("CloseFixView", &GameFix::CloseFixView)
        .Static("GetEndFixTime", &GameFix::GetEndFixTime)
        .Method("StartReloadCo", &GameFix::StartReloadCo)
        .Method("StopReloadCo", &GameFix::StopReloadCo)
        .Method("TryCreateFixView", &GameFix::TryCreateFixView);
}

}  // namespace Corvina
