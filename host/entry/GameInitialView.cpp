/*
 * Drives the launch screen. Start loads a background under the view and takes the progress slider
 * from it; the Refresh methods then write through handles that may be empty, and do nothing in
 * that case. The contact part toggles a panel and builds a mail from device and version facts,
 * escaped into a mailto link. Current finds the view in the loaded scenes.
 */
#include "host/entry/GameInitialView.h"

#include <ctime>

#include "host/util/AppSetting.h"
#include "host/util/DeviceUtil.h"
#include "host/util/FileUtil.h"
#include "host/util/StringFormat.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/device/SystemInfo.h"

namespace {
std::string LocalDataFile(const std::string& name) {
    return Corvina::AppSetting::PersistentDataPath() + "/_local_data/" + name;
}
std::string ReadIfExists(const std::string& path) {
    if (!Corvina::FileUtil::IsFileExist(path)) return {};
    return Corvina::FileUtil::ReadAllText(path);
}
// Form-field escaping: blanks become "+", reserved characters percent escapes.
std::string EscapeDataString(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep the table index in range above 127: 0xC3 splits into 12 and 3 and gives
    // "%C3"; a line break, 0x0A, gives "%0A".
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

void GameInitialView::Start() {
    std::string path = DefaultBGPath;
    std::string chosen = ReadIfExists(LocalDataFile("CurrentBG"));
    if (!chosen.empty()) path = chosen;
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    // A stored path that does not load falls back to the default background, so the view still
    // gets a slider.
    if (!prefab) prefab = engine::Resources::Load<engine::Prefab>(DefaultBGPath);
    if (prefab) {
        if (engine::GameObject* bg = prefab->Instantiate(gameObject())) {
            bg->transform()->SetAsFirstSibling();
            // RefreshProgress and ShowProgress act on this slider, so values sent before this line
            // do not reach it.
            progressSlider = engine::Handle<engine::ui::Slider>(bg->GetComponentInChildren<engine::ui::Slider>(true));
        }
    }
    if (auto* t = loadingText.get()) {
        t->set_text("");
        t->gameObject()->SetActive(false);
    }
    if (auto* s = progressSlider.get()) s->set_value(0);
    if (auto* t = versionText.get()) t->set_text("");
    OnRefreshButtonState(false);
}

void GameInitialView::RefreshVersion(const std::string& version) {
    if (auto* t = versionText.get()) t->set_text(version);
}

void GameInitialView::RefreshProgress(float progress) {
    if (auto* s = progressSlider.get()) s->set_value(progress);
}

void GameInitialView::ShowProgress(bool on) {
    if (auto* s = progressSlider.get()) s->gameObject()->SetActive(on);
}

// The icons are named for the panel's state: iconClose is visible while the panel is closed, and
// its click passes true to open it.
void GameInitialView::OnRefreshButtonState(bool bOn) {
    isShowContact = bOn;
    if (auto* b = iconClose.get()) b->gameObject()->SetActive(!bOn);
    if (auto* b = iconOpen.get()) b->gameObject()->SetActive(bOn);
    if (auto* p = contactPanel.get()) p->SetActive(bOn);
}

std::string GameInitialView::FeedbackSubject() {
    std::time_t now = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", std::localtime(&now));
    return Corvina::Format("Corvina_{0}_SlotsFeedBack", buf);
}

std::string GameInitialView::FeedbackBody() {
    using Corvina::AppSetting;
    std::string udid = ReadIfExists(LocalDataFile("LastUdid"));
    // Only a missing file reads "Not Saved"; an existing empty one leaves the value blank.
    if (!Corvina::FileUtil::IsFileExist(LocalDataFile("LastUdid"))) udid = "Not Saved";
    const bool ios = AppSetting::platform() == "ios";
    std::string body;
    if (ios) body += "\n\n\n\n\n\n";
    body += "--- PLEASE DO NOT DELETE THE FOLLOWING!--- ";
    body += "\nchannel: " + AppSetting::platform();
    // Argument 5, the running mode, is printed second: version 1.2, mode X and resource versions
    // 3, 4, 5 and 6 give "v1.2 X 3-4-5-6".
    body += "\nVersion: " + Corvina::Format("v{0} {5} {1}-{2}-{3}-{4}", AppSetting::version(), AppSetting::cfgVersion,
                                            AppSetting::luaVersion, AppSetting::otherResVersion,
                                            AppSetting::machineResVersion, AppSetting::runningMode);
    body += "\nudid: " + udid;
    body += "\nGraphicsDeviceName: " + engine::SystemInfo::graphicsDeviceName();
    body += "\nGraphicsDeviceType: " + engine::SystemInfo::graphicsDeviceType();
    body += "\nMemorySize: " + std::to_string(engine::SystemInfo::systemMemorySize());
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    // tm_gmtoff counts seconds east of UTC: -18000 gives -5, and as the sign is written
    // separately, the text is "-5".
    long offsetHours = local.tm_gmtoff / 3600;
    body += "\nTimeZone: " + std::string(offsetHours >= 0 ? "+" : "-") + std::to_string(offsetHours >= 0 ? offsetHours : -offsetHours);
    body += "\nDeviceID: " + Corvina::DeviceUtil::GetDeviceId();
    body += "\nDeviceModel:" + engine::SystemInfo::deviceModel();
    body += "\nDeviceOS: " + engine::SystemInfo::operatingSystem();
    if (ios) body += "\n----- CONTENT-----\nsuggestions, ideas and feedback:";
    body += "\n";
    return body;
}

void GameInitialView::OnContact() {
    // Subject and body are escaped one by one, since a raw & or line break in them would break up
    // the link's fields.
    Corvina::DeviceUtil::OpenURL(Corvina::Format("mailto:{0}?subject={1}&body={2}", Corvina::AppSetting::supportMail,
                                                 EscapeDataString(FeedbackSubject()), EscapeDataString(FeedbackBody())));
}

GameInitialView* GameInitialView::Current() {
    GameInitialView* view = nullptr;
    engine::SceneManager::ForEachRoot([&](engine::GameObject* r) {
        // The walk goes on over the remaining roots after a match, so the test keeps the first
        // view found.
        if (!view) view = r->GetComponentInChildren<GameInitialView>();
    });
    return view;
}

float GameInitialView::ProgressValue() const {
    auto* s = progressSlider.get();
    return s ? s->value() : 0.0f;
}
