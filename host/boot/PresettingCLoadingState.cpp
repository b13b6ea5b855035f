/*
 * Prepares the process for a boot: it starts the services, records the first launch, and rebuilds
 * the Lua environment in a coroutine. Entry does the synchronous part; MainRoutine first frees
 * unused memory and assets, then sets up Lua and the cache folders and picks the next state. Both
 * parts report exceptions through Fail, which changes no state.
 */
#include "host/boot/PresettingCLoadingState.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "host/boot/GameLoadMgr.h"
#include "host/entry/SlotsGameManager.h"
#include "host/lua/LuaUtil.h"
#include "host/net/HttpClient.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/FileUtil.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Resources.h"
#include "platform/lua/modules/NativeModules.h"
#include "services/ads/AdsAdapter.h"
#include "services/analytics/AnalysisMgr.h"
#include "services/analytics/EventAnalyticsAdapter.h"
#include "services/attribution/AttributionAdapter.h"
#include "services/crash/BackCrashAdapter.h"
#include "services/social/AppleUtility.h"
#include "services/social/FacebookUtility.h"

namespace Corvina::GameLoad {

void PresettingCLoadingState::_OnEnterState() {
    try {
        engine::Application::set_targetFrameRate(60);
        // The coroutine helper gets its root object here, before the first StartCoroutine of the
        // boot.
        CoroutineUtil::Init(SlotsGameManager::Me().Root());
        StartServices();
        CoroutineUtil::StartCoroutine(MainRoutine());
        // Runs after StartServices, so attribution has been initialised before the first-launch
        // event is tracked.
        WriteFirstLaunchMarker();
    } catch (const std::exception& e) {
        Fail(e);
    }
}

void PresettingCLoadingState::StartServices() {
    AdsAdapter::Me().Init();
    // Instance may return null; attribution is then left out and the other services still start.
    if (auto* attribution = AttributionAdapter::Instance()) attribution->InitSDK();
    BackCrashAdapter::Me().InitCrashReporting();
    EventAnalyticsAdapter::Me().Init();
    FacebookUtility::Me().FbInit();
    // Apple sign-in is set up on the first boot only, while the services above are initialised
    // again on each restart.
    if (_gameLoadMgr.IsFirstInit()) AppleUtility::Me().InitAppleAuth();
}

void PresettingCLoadingState::WriteFirstLaunchMarker() {
    std::string folder = AppSetting::PersistentDataPath() + "/_local_data";
    std::string marker = folder + "/HaveOpened";
    if (FileUtil::IsFileExist(marker)) return;
    // Sent before the marker is written: if the write fails, the next boot finds no marker and
    // sends the event again.
    AttributionAdapter::TrackEvent(AttributionAdapter::FirstLaunchEventToken());
    FileUtil::CreateDirectory(folder);
    // Only its existence counts and a lost marker merely repeats the first-launch
    // event, so it is renamed into place without waiting for the disk.
    if (!engine::WriteFileAtomic(marker, "HaveOpened", false))
        throw std::filesystem::filesystem_error("cannot write file", marker,
                                                std::error_code(errno, std::generic_category()));
}

void PresettingCLoadingState::Fail(const std::exception& e) {
    LogUtil::Error(std::string("Presetting failed: ") + e.what());
    AnalysisMgr::Me().TrackError("Presetting", e.what(), false, false, true, 0, true);
}

engine::Routine PresettingCLoadingState::MainRoutine() {
    // LuaEnv can still be null here, as Init below is what provides it. On a restart the old
    // environment gets a collection step before the general clean-up.
    if (LuaUtil::LuaEnv) LuaUtil::LuaEnv->GcStep();
    engine::GC::Collect();
    co_await engine::WaitForOperation{engine::Resources::UnloadUnusedAssets()};
    try {
        NetworkEx::HttpClient::Me().Reset();
        // Must come before the dereference below and the module registrations, which belong to
        // this environment.
        LuaUtil::Init(true);
        auto& env = *LuaUtil::LuaEnv;
        env.AddNativeModule("rapidjson", lua::modules::OpenRapidJson);
        env.AddNativeModule("lpeg", lua::modules::OpenLpeg);
        env.AddNativeModule("pb", lua::modules::OpenPb);
        env.AddNativeModule("ffi", lua::modules::OpenFfi);
        env.AddNativeModule("socket", lua::modules::OpenSocket);
        // Both names lead to the same opener, so Lua code can require either one.
        env.AddNativeModule("socket.core", lua::modules::OpenSocket);
        FileUtil::CreateDirectory(AppSetting::GameCachePath());
        FileUtil::CreateDirectory(AppSetting::GameTempCachePath());
    } catch (const std::exception& e) {
        Fail(e);
        co_return;
    }
    // Without phone simulation the package info, version and update states are skipped. The call
    // stands outside the try block, so an exception from the next state's entry is not reported as
    // a Presetting failure.
    GoToState(AppSetting::simulatePhoneMode() ? CLoadingState::GetPackageInfo : CLoadingState::SetupLua);
}

}  // namespace Corvina::GameLoad
