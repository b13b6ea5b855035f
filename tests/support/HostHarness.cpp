/*
 * Boots the host in the test process and lets a test drive it frame by frame. The constructor
 * prepares process-wide state (player loop, current clock, log hook, Lua registration), and the
 * destructor undoes part of it, so harnesses should live one after another, not side by side. A
 * test then calls StartEditor or StartDevice once its files exist, steps with Frames or RunUntil,
 * and reads results from Lua globals, captured log lines or the analytics journal.
 */
#include "tests/support/HostHarness.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/RegisterAll.h"
#include "host/entry/LaunchScene.h"
#include "host/lua/LuaUtil.h"
#include "host/util/AppSetting.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Scene.h"
#include "platform/net/WebRequestSystem.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/crash/CrashSuite.h"
#include "services/analytics/EventAnalyticsAdapter.h"

namespace fs = std::filesystem;

HostHarness::HostHarness() {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/corvina-host-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(dataDir());
    engine::PlayerLoop::Get().ResetForTests();
    clock_ = std::make_shared<engine::VirtualClock>();
    engine::Clock::SetCurrent(clock_);
    // The hook captures this and appends to log_, so it must be removed before the harness goes
    // away; hook_ keeps the id for that.
    hook_ = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
        log_.push_back({t, m});
    });
    engine::WebRequestSystem::AttachToPlayerLoop();
    // Each test is its own process start for the analytics facade.
    Corvina::EventAnalyticsAdapter::Me().ResetForTests();
    sdk::analytics::AnalyticsSdk::ResetForTests();
    Corvina::LogUtil::enableLog = true;
    Corvina::LogUtil::enableWarn = true;
    // Setting the variable to any value, even an empty one, selects level 0. The level does not
    // affect log_, which is filled by the hook.
    engine::Debug::SetConsoleLevel(std::getenv("CORVINA_TEST_LOG") ? 0 : 3);
    RegisterAllLua();
    InstallPlatformStandIns();
    // Has to happen before StartEditor or StartDevice, which load the launch scene by name.
    Corvina::RegisterLaunchScene();
}

HostHarness::~HostHarness() {
    // The crash suite's worker may still be answering the boot's requests.
    sdk::crash::CrashSuite::WaitForWorker();
    engine::Debug::RemoveHook(hook_);
    engine::PlayerLoop::Get().ResetForTests();
    engine::Clock::SetCurrent(nullptr);
    engine::Debug::SetConsoleLevel(1);
    // With an error_code, remove_all reports a failed cleanup without throwing; an exception
    // leaving a destructor would end the test process.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// Names may contain subfolders, whose parents are created as needed. A second call writes into the
// same project folder: equal names are overwritten and other earlier files stay.
fs::path HostHarness::WriteProject(const std::vector<std::pair<std::string, std::string>>& files) {
    fs::path project = dir_ / "project";
    for (auto& [name, source] : files) {
        fs::path p = project / "LuaScript" / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << source;
    }
    // Gives an empty file list a LuaScript folder too.
    fs::create_directories(project / "LuaScript");
    return project;
}

// Paths and settings are put in place first because loading the scene starts the boot.
void HostHarness::StartEditor(const fs::path& project) {
    engine::Application::Configure(dataDir().string(), project.string(), project.string(), "editor");
    engine::PlayerPrefs::Reload();
    Corvina::AppSetting::SetSimulatePhoneMode(false);
    engine::SceneManager::LoadSceneNow("GameLaunch");
}

void HostHarness::StartDevice(const fs::path& package, const std::string& centerUrl) {
    engine::Application::Configure(dataDir().string(), "file://" + fs::absolute(package).string(), dir_.string(), "android");
    engine::PlayerPrefs::Reload();
    Corvina::AppSetting::SetSimulatePhoneMode(true);
    Corvina::AppSetting::url = centerUrl;
    engine::SceneManager::LoadSceneNow("GameLaunch");
}

void HostHarness::Frames(int n, double dt, int realSleepMs) {
    for (int i = 0; i < n; ++i) {
        engine::PlayerLoop::Get().StepFrame(dt);
        // This sleep is real time and separate from dt, giving work outside the frame loop a
        // chance to finish.
        if (realSleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(realSleepMs));
    }
}

// The predicate is checked before the first frame, so a condition that already holds costs none.
// It is evaluated once more for the result, so it should have no side effects. With 200 frames at
// the defaults, the limit is about 3.3 virtual seconds and at least 0.2 real ones.
bool HostHarness::RunUntil(const std::function<bool()>& pred, int maxFrames, double dt, int realSleepMs) {
    for (int i = 0; i < maxFrames && !pred(); ++i) Frames(1, dt, realSleepMs);
    return pred();
}

std::string HostHarness::LuaGlobal(const std::string& name) const {
    auto& env = Corvina::LuaUtil::LuaEnv;
    // Lets a predicate poll before the Lua environment exists or after it has closed; the result
    // then looks the same as an absent global.
    if (!env || !env->alive()) return {};
    auto v = env->Globals().Get<std::optional<std::string>>(name);
    return v.value_or("");
}

double HostHarness::LuaNumber(const std::string& name) const {
    auto& env = Corvina::LuaUtil::LuaEnv;
    if (!env || !env->alive()) return 0;
    return env->Globals().Get<std::optional<double>>(name).value_or(0);
}

bool HostHarness::Logged(const std::string& fragment) const { return CountLogged(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int HostHarness::CountLogged(const std::string& fragment) const {
    int n = 0;
    for (auto& l : log_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> HostHarness::EnterRecords() const {
    std::vector<std::string> out;
    for (auto& call : sdk::analytics::AnalyticsSdk::Journal().CallsOf("track")) {
        const std::string* event = call.args.Find("event") ? call.args.Find("event")->AsString() : nullptr;
        // Calls without a text event name are skipped, as are events without the marker below.
        if (!event) continue;
        auto at = event->find("_CSEnter");
        if (at == std::string::npos) continue;
        // "_CSEnter" is 8 characters long, so "X_CSEnterLogin", with the marker at 1, yields
        // "Login".
        std::string name = event->substr(at + 8);
        const sdk::Dict* props = call.args.Find("properties") ? call.args.Find("properties")->AsDict() : nullptr;
        // Only the presence of the key counts; its value is not looked at.
        if (props && props->Contains("$lib_plugin_version")) name += "+label";
        out.push_back(name);
    }
    return out;
}
