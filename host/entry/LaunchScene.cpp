/*
 * Builds the launch scene and two built-in prefabs in code and registers the builders under fixed
 * names. Loading the scene creates the entry object, the attribution object and the canvas with
 * its view; the view then loads the background prefab by path, and GameFix the dialog prefab.
 * Handles link the components to the child objects they control, so a builder must fill those that
 * its component uses.
 */
#include "host/entry/LaunchScene.h"

#include "host/entry/GameFixDlg.h"
#include "host/entry/GameInitialView.h"
#include "host/entry/LoadingBG.h"
#include "host/entry/MyFirstEntry.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "services/attribution/AttributionAdapter.h"

namespace Corvina {

namespace {
using engine::GameObject;

template <class T>
T* UI(const char* name, GameObject* parent) {
    return engine::CreateUIObject(name, parent)->AddComponent<T>();
}

GameObject* BuildDefaultBackground(GameObject* parent) {
    GameObject* bg = engine::CreateUIObject("DefaultBG", parent);
    auto* loading = bg->AddComponent<LoadingBG>();
    loading->PolicyButton = engine::Handle<engine::ui::Button>(UI<engine::ui::Button>("PolicyButton", bg));
    loading->TermsButton = engine::Handle<engine::ui::Button>(UI<engine::ui::Button>("TermsButton", bg));
    LoadingBG* self = loading;
    // The listeners hold a handle instead of a raw pointer and test it, so a click after the
    // component is destroyed does nothing.
    engine::Handle<LoadingBG> h(self);
    loading->PolicyButton->onClick()->AddListener([h] { if (h) h->OnClickPolicy(); });
    loading->TermsButton->onClick()->AddListener([h] { if (h) h->OnClickTerms(); });
    // No field keeps this slider: GameInitialView::Start finds it by type among the background's
    // children, so a background without one shows no progress.
    UI<engine::ui::Slider>("ProgressSlider", bg);
    return bg;
}

GameObject* BuildGameFix(GameObject* parent) {
    GameObject* root = engine::CreateUIObject("GameFix", parent);
    // The dialog has a canvas of its own because GameFix instantiates it with no parent.
    root->AddComponent<engine::Canvas>();
    auto* dlg = root->AddComponent<GameFixDlg>();
    // Both panels sit under PopWindow, so SetShowState hides them together while ShowFixView
    // switches between them.
    GameObject* pop = engine::CreateUIObject("PopWindow", root);
    dlg->popWindowObj = engine::Handle<GameObject>(pop);
    dlg->errorMaintainObj = engine::Handle<GameObject>(engine::CreateUIObject("ErrorMaintain", pop));
    GameObject* gm = engine::CreateUIObject("GMMaintain", pop);
    dlg->GMMaintainObj = engine::Handle<GameObject>(gm);
    dlg->GMMaintainText = engine::Handle<engine::ui::Text>(UI<engine::ui::Text>("GMMaintainText", gm));
    return root;
}

// MyFirstEntry::Start leads to GameInitialView::Current, so the view must be in the scene by the
// time it runs.
void BuildLaunchScene(engine::Scene&) {
    GameObject* entry = GameObject::Create("MyFirstEntry");
    entry->AddComponent<MyFirstEntry>();
    GameObject* attribution = GameObject::Create("AttributionAdapter");
    attribution->AddComponent<AttributionAdapter>();

    GameObject* canvas = engine::CreateUIObject("LaunchCanvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* viewObj = engine::CreateUIObject("GameInitialView", canvas);
    auto* view = viewObj->AddComponent<GameInitialView>();
    view->loadingText = engine::Handle<engine::ui::Text>(UI<engine::ui::Text>("LoadingText", viewObj));
    view->versionText = engine::Handle<engine::ui::Text>(UI<engine::ui::Text>("VersionText", viewObj));
    view->iconClose = engine::Handle<engine::ui::Button>(UI<engine::ui::Button>("IconClose", viewObj));
    view->iconOpen = engine::Handle<engine::ui::Button>(UI<engine::ui::Button>("IconOpen", viewObj));
    GameObject* panel = engine::CreateUIObject("ContactPanel", viewObj);
    view->contactPanel = engine::Handle<GameObject>(panel);
    view->contactBtn = engine::Handle<engine::ui::Button>(UI<engine::ui::Button>("ContactBtn", panel));
    engine::Handle<GameInitialView> hv(view);
    view->iconClose->onClick()->AddListener([hv] { if (hv) hv->OnRefreshButtonState(true); });
    view->iconOpen->onClick()->AddListener([hv] { if (hv) hv->OnRefreshButtonState(false); });
    view->contactBtn->onClick()->AddListener([hv] { if (hv) hv->OnContact(); });
}
}  // namespace

void RegisterLaunchScene() {
    // The two resource paths must match those that GameInitialView::DefaultBGPath and
    // GameFix::TryCreateFixView load.
    engine::Resources::Register("Prefabs/GameLaunch/DefaultBG",
                                std::make_shared<engine::Prefab>("DefaultBG", BuildDefaultBackground));
    engine::Resources::Register("Prefabs/GameFix/GameFix", std::make_shared<engine::Prefab>("GameFix", BuildGameFix));
    // SlotsGameManager::_RefreshAllGame loads the scene by this name to restart the game.
    engine::SceneManager::Register("GameLaunch", BuildLaunchScene);
}

}  // namespace Corvina
