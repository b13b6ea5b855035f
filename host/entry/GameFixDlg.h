#pragma once
#include <string>

#include "platform/canvas/Text.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

// The maintenance dialog of the built-in resource "Prefabs/GameFix/GameFix".
class GameFixDlg : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> popWindowObj;
    engine::Handle<engine::GameObject> errorMaintainObj;
    engine::Handle<engine::GameObject> GMMaintainObj;
    engine::Handle<engine::ui::Text> GMMaintainText;

    // Maintenance panel with the end time, or the error panel without one; then shown.
    void ShowFixView(const std::string& endTimeText);
    void SetShowState(bool isShow);
};
