#include "app/HostRuntime.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <thread>
#include <filesystem>
#include <system_error>

#include "app/RegisterAll.h"
#include "host/boot/GameLoadMgr.h"
#include "host/entry/GameInitialView.h"
#include "host/entry/LaunchScene.h"
#include "host/entry/SlotsGameManager.h"
#include "host/util/AppSetting.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"
#include "platform/lua/Interrupt.h"
#include "platform/net/WebRequestSystem.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/sdk/crash/CrashSuite.h"

namespace fs = std::filesystem;

namespace {
// How much longer than its frames should take a --frames run may last.
constexpr std::chrono::seconds kFramesGrace{5};

// The boot is over and the Lua game registered itself with the game manager.
bool GameRuns() {
    auto& mgr = Corvina::SlotsGameManager::Me();
    return mgr.State() == Corvina::GameState::LuaLoading && mgr.HasLuaHandles();
}
}  // namespace

bool HostRuntime::Start(const HostOptions& o, bool terminal, std::string& error) {
    terminal_ = terminal;
    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    if (ec || !fs::is_directory(o.dataDir)) {
        error = "cannot use the data folder " + o.dataDir + (ec ? ": " + ec.message() : "");
        return false;
    }
    std::string data = fs::absolute(o.dataDir).lexically_normal().string();
    if (!o.editorDir.empty()) {
        if (!fs::is_directory(fs::path(o.editorDir) / "LuaScript")) {
            error = "no LuaScript folder under " + o.editorDir;
            return false;
        }
        std::string project = fs::absolute(o.editorDir).lexically_normal().string();
        std::string package = o.packageDir.empty() ? project : fs::absolute(o.packageDir).lexically_normal().string();
        engine::Application::Configure(data, package, project, "editor");
        Corvina::AppSetting::SetSimulatePhoneMode(false);
    } else {
        if (o.packageDir.empty() || !fs::is_directory(o.packageDir)) {
            error = "the device pipeline needs --package DIR (the application package folder)";
            return false;
        }
        // On a device the packaged data folder is reached as a URL.
        std::string package = "file://" + fs::absolute(o.packageDir).lexically_normal().string();
        engine::Application::Configure(data, package, fs::current_path().string(), "android");
        Corvina::AppSetting::SetSimulatePhoneMode(true);
    }
    if (!o.centerUrl.empty()) {
        std::string url = o.centerUrl;
        while (!url.empty() && url.back() == '/') url.pop_back();
        Corvina::AppSetting::url = url;
    }
    int level = o.logLevel == "info" ? 0 : o.logLevel == "warn" ? 1 : o.logLevel == "error" ? 2 : 3;
    // The console filter only: LogUtil's switches stay as the game sets them.
    engine::Debug::SetConsoleLevel(level);

    hook_ = engine::Debug::AddHook([this](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) lastError_ = text.substr(0, text.find('\n'));
    });
    RegisterAllLua();
    InstallPlatformStandIns();
    Corvina::RegisterLaunchScene();
    engine::WebRequestSystem::AttachToPlayerLoop();
    engine::Physics2D::AttachToPlayerLoop();
    engine::ParticleSystem::AttachToPlayerLoop();
    if (terminal_) engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::PostLateUpdate, [this] { DrawProgress(); });
    engine::SceneManager::LoadSceneNow("GameLaunch");
    return true;
}

namespace {
std::chrono::steady_clock::time_point g_runStart;

// At exit, however it comes (the game may end the process from Lua): how long the
// frames ran, how much of it was sleeping for frame pacing and how much moving
// transfers on between frames.
void LogRunTime() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_runStart).count();
    const auto& loop = engine::PlayerLoop::Get();
    engine::Debug::Log("ran for " + std::to_string(static_cast<long long>(seconds * 1e3)) + " ms, of which " +
                       std::to_string(static_cast<long long>(loop.pacingSeconds() * 1e3)) +
                       " ms waiting for frame pacing and " +
                       std::to_string(static_cast<long long>(loop.idleSeconds() * 1e3)) +
                       " ms moving transfers between frames");
}
}  // namespace

void HostRuntime::Run(long long maxFrames, const std::function<bool()>& stop) {
    g_runStart = std::chrono::steady_clock::now();
    static const bool registered = std::atexit(LogRunTime) == 0;
    (void)registered;
    // A frame stuck in Lua never reaches the frame count: past the time the frames
    // should have taken (and a grace), the Lua game is interrupted.
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> late{false};
    std::thread watchdog;
    if (maxFrames >= 0) {
        int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxFrames * 1000 / fps) + kFramesGrace;
        watchdog = std::thread([&, deadline] {
            std::unique_lock lock(m);
            if (!done.wait_until(lock, deadline, [&] { return finished; })) {
                late = true;
                lua::Interrupt::Request();
            }
        });
    }
    engine::PlayerLoop::Get().Run(maxFrames, [&] {
        // An error before the game runs belongs to the boot; once it runs, they are the game's.
        if (GameRuns()) lastError_.clear();
        return late || (stop && stop());
    });
    if (watchdog.joinable()) {
        {
            std::lock_guard lock(m);
            finished = true;
        }
        done.notify_all();
        watchdog.join();
    }
}

std::string HostRuntime::BootFailure() const {
    if (GameRuns() || lastError_.empty()) return {};
    std::string state = Corvina::GameLoad::GameLoadMgr::GetStateDisplayName(Corvina::GameLoad::GameLoadMgr::Me().State());
    return "stopped in " + state + " after: " + lastError_;
}

void HostRuntime::Stop() {
    lua::Interrupt::Clear();
    if (hook_) engine::Debug::RemoveHook(hook_);
    hook_ = 0;
    engine::PlayerLoop::Get().SendQuit();
    // Answers the crash suite is still working on touch state that exit destroys.
    sdk::crash::CrashSuite::WaitForWorker();
    if (!lastBar_.empty()) std::fputs("\n", stdout);
    std::fflush(stdout);
}

void HostRuntime::DrawProgress() {
    using Corvina::SlotsGameManager;
    const bool booting = SlotsGameManager::Me().State() != Corvina::GameState::LuaLoading;
    GameInitialView* view = GameInitialView::Current();
    if (!booting || !view) {
        if (!lastBar_.empty()) {
            std::fputs("\n", stdout);
            std::fflush(stdout);
            lastBar_.clear();
        }
        return;
    }
    float p = view->ProgressValue();
    int filled = static_cast<int>(p * 30.0f + 0.5f);
    if (filled < 0) filled = 0;
    if (filled > 30) filled = 30;
    std::string state = Corvina::GameLoad::GameLoadMgr::GetStateDisplayName(Corvina::GameLoad::GameLoadMgr::Me().State());
    char line[160];
    std::snprintf(line, sizeof line, "\r[%s%s] %3d%% %-16s", std::string(filled, '#').c_str(),
                  std::string(30 - filled, ' ').c_str(), static_cast<int>(p * 100.0f + 0.5f), state.c_str());
    if (line != lastBar_) {
        lastBar_ = line;
        std::fputs(line, stdout);
        std::fflush(stdout);
    }
}
