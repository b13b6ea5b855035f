/*
 * Picks one of two panels by whether an end time is given, and opens the window last, once its
 * content is set.
 */
#include "host/entry/GameFixDlg.h"

void GameFixDlg::ShowFixView(const std::string& endTimeText) {
    const bool maintenance = !endTimeText.empty();
    if (maintenance)
        if (auto* t = GMMaintainText.get()) t->set_text(endTimeText);
    if (auto* o = GMMaintainObj.get()) o->SetActive(maintenance);
    if (auto* o = errorMaintainObj.get()) o->SetActive(!maintenance);
    SetShowState(true);
}

void GameFixDlg::SetShowState(bool isShow) {
    if (auto* o = popWindowObj.get()) o->SetActive(isShow);
}
