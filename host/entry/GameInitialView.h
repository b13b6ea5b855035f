#pragma once
#include <string>

#include "platform/canvas/Button.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

// The launch view: background, progress slider, version label, contact toggle and
// the feedback mail.
class GameInitialView : public engine::Behaviour {
public:
    static constexpr const char* DefaultBGPath = "Prefabs/GameLaunch/DefaultBG";

    engine::Handle<engine::ui::Text> loadingText;
    engine::Handle<engine::ui::Slider> progressSlider;  // replaced at start
    engine::Handle<engine::ui::Text> versionText;
    engine::Handle<engine::ui::Button> iconClose;
    engine::Handle<engine::ui::Button> iconOpen;
    engine::Handle<engine::GameObject> contactPanel;
    engine::Handle<engine::ui::Button> contactBtn;
    bool isShowContact = false;

    void Start() override;
    void RefreshVersion(const std::string& version);
    // The loading label stays hidden: nothing to do.
    void RefreshLoadingText(const std::string&) {}
    void RefreshProgress(float progress);
    void ShowProgress(bool on);
    void OnRefreshButtonState(bool bOn);
    // Opens the feedback mail with the device facts in its body.
    void OnContact();
    // The mail that OnContact opens (subject and body unescaped), for tests.
    static std::string FeedbackSubject();
    static std::string FeedbackBody();

    // The active launch view of the loaded scenes, or null; its slider's value.
    static GameInitialView* Current();
    float ProgressValue() const;
};
