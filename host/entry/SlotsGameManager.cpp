/*
 * Steps the game from boot to running scripts and hands engine callbacks on to Lua. Update starts
 * the load, polls it, then requires the Lua entry module; from there the installed Lua functions
 * do the work. A requested return to launch drops the Lua references and loads the launch scene
 * again, whose entry calls Init and so starts the boot over. It also forwards progress to the
 * launch view, recompresses asset bundles and adds Lua loaders.
 */
#include "host/entry/SlotsGameManager.h"

#include <filesystem>

#include "host/boot/GameLoadMgr.h"
#include "host/content/AssetsManager.h"
#include "host/entry/GameInitialView.h"
#include "host/lua/LuaUtil.h"
#include "host/lua/PackedLuaLoader.h"
#include "host/util/AppSetting.h"
#include "host/util/FileUtil.h"
#include "host/util/LogUtil.h"
#include "host/util/SecurityUtil.h"
#include "platform/assets/AssetBundleRecompress.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "services/ads/AdsAdapter.h"
#include "services/analytics/AnalysisMgr.h"
#include "services/purchase/PurchaseMgr.h"

namespace Corvina {

SlotsGameManager& SlotsGameManager::Me() {
    static SlotsGameManager* me = new SlotsGameManager();  // never destroyed
    return *me;
}

// Runs at each boot, also after a soft restart: the view handle must move to the new scene's view,
// and Prepare makes the next Update start a load.
void SlotsGameManager::Init(engine::GameObject* root) {
    _root = engine::Handle<engine::GameObject>(root);
    _gameInitialView = engine::Handle<GameInitialView>(GameInitialView::Current());
    _state = GameState::Prepare;
}

void SlotsGameManager::Update() {
    if (engine::Input::anyKey()) OnAnyKeyPressed();
    switch (_state) {
        case GameState::Prepare:
            GameLoad::GameLoadMgr::Me().StartGameLoad();
            _state = GameState::Loading;
            break;
        case GameState::Loading:
            GameLoad::GameLoadMgr::Me().Update();
            if (GameLoad::GameLoadMgr::Me().IsComplete()) {
                // The state moves first: a failing entry module is not required again.
                _state = GameState::LuaLoading;
                LuaUtil::DoString("require(\"LuaGameEntry\")", lua::Table(), "Tarvane");
            }
            break;
        case GameState::LuaLoading:
            break;
    }
    // Empty until SetLuaMgrUpdate; if the entry module installs it above, its first call comes in
    // the same frame. The table is passed as the function's first argument.
    if (_luaUpdate) _luaUpdate.Call(_luaGameMgr);
    // The restart waits until the Lua update has returned, because it resets that very function
    // and its table. Clearing the flag first makes one request cause one restart.
    if (_returnLaunch) {
        _returnLaunch = false;
        _RefreshAllGame();
    }
}

void SlotsGameManager::LateUpdate() {
    if (_luaLateUpdate) _luaLateUpdate.Call(_luaGameMgr);
}

void SlotsGameManager::CallByName(const char* name, std::optional<bool> flag) {
    // Tests whether a flag was given, not its value, so OnGamePause(false) still reaches Lua with
    // its false argument.
    if (flag) _luaGameMgr.CallMethodIfExists(name, *flag);
    else _luaGameMgr.CallMethodIfExists(name);
}

void SlotsGameManager::OnGamePause(bool paused) { CallByName("OnGamePause", paused); }
void SlotsGameManager::OnGameQuit() { CallByName("OnGameQuit"); }
void SlotsGameManager::OnAnyKeyPressed() { CallByName("OnAnyKeyPressed"); }

void SlotsGameManager::SetLuaMgrUpdate(lua::Table callee, lua::Function updateFunc) {
    _luaGameMgr = std::move(callee);
    _luaUpdate = std::move(updateFunc);
}

void SlotsGameManager::SetLuaLateUpdate(lua::Function lateUpdateFunc) { _luaLateUpdate = std::move(lateUpdateFunc); }

GameInitialView* SlotsGameManager::View() const { return _gameInitialView.get(); }

void SlotsGameManager::ReportLoadingProgress(const std::string& info, float progress) {
    if (auto* v = View()) {
        v->RefreshLoadingText(info);
        v->RefreshProgress(progress);
    }
}

void SlotsGameManager::TryShowInitialView() {
    if (auto* v = View()) v->gameObject()->SetActive(true);
}

void SlotsGameManager::ShowloadingProgress(bool on) {
    if (auto* v = View()) v->ShowProgress(on);
}

void SlotsGameManager::ShowVersionInfo(const std::string& version) {
    if (auto* v = View()) v->RefreshVersion(version);
}

// The references to the old scripts go before the scene loads, so that the new boot does not call
// into them.
void SlotsGameManager::_RefreshAllGame() {
    _luaGameMgr.reset();
    _luaUpdate.reset();
    _luaLateUpdate.reset();
    PurchaseMgr::Me().ResetLua();
    AnalysisMgr::Me().ResetLua();
    AdsAdapter::Me().ResetLua();
    if (AssetsManager::Me) AssetsManager::Me->ClearAllCallbacks();
    engine::SceneManager::LoadScene("GameLaunch");
}

namespace {
std::string FileNameOf(const std::string& path) {
    size_t a = path.rfind('/');
    size_t b = path.rfind('\\');
    // npos is the largest size_t, so a missing separator must be ruled out before max. "a/b\c.x"
    // has its separators at 1 and 3 and gives "c.x".
    size_t cut = a == std::string::npos ? b : (b == std::string::npos ? a : std::max(a, b));
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
}  // namespace

void SlotsGameManager::RecompressAssetBundleAsync(const std::string& filePath, std::function<void()> finishCallback) {
    // Input and output are the same path: the bundle is rewritten in place.
    RecompressBundleInner(filePath, filePath, std::move(finishCallback));
}

void SlotsGameManager::RecompressAssetBundleAsyncWithMD5(
    const std::string& filePath, const std::string& compareMD5,
    std::function<void(std::optional<std::string>, std::optional<std::string>)> finishCallback) {
    RecompressBundleMD5Inner(filePath, filePath, compareMD5, std::move(finishCallback));
}

void SlotsGameManager::RecompressBundleInner(const std::string& inPath, const std::string& outPath,
                                             std::function<void()> finishCallback) {
    // A file that is not a bundle needs no work, and finishCallback then runs before this method
    // returns; callers must be ready for that.
    if (!FileUtil::IsAssetBundle(FileNameOf(inPath))) {
        if (finishCallback) finishCallback();
        return;
    }
    std::shared_ptr<engine::AssetBundleRecompressOperation> op;
    try {
        op = engine::RecompressAssetBundleAsync(inPath, outPath, 0, true);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Exception: ") + e.what());
        // The callback does not run on this path; the caller gets the exception instead.
        throw;
    }
    op->OnCompleted([op, finishCallback = std::move(finishCallback)] {
        // A failed recompression is logged and finishCallback still runs, so the callback marks
        // the end, not success.
        if (!op->success) LogUtil::Error(op->humanReadableResult);
        if (finishCallback) finishCallback();
    });
}

void SlotsGameManager::RecompressBundleMD5Inner(
    const std::string& inPath, const std::string& outPath, const std::string& compareMD5,
    std::function<void(std::optional<std::string>, std::optional<std::string>)> finishCallback) {
    if (!FileUtil::IsAssetBundle(FileNameOf(inPath))) {
        if (finishCallback) finishCallback(std::nullopt, std::nullopt);
        return;
    }
    std::shared_ptr<engine::AssetBundleRecompressOperation> op;
    try {
        op = engine::RecompressAssetBundleAsync(inPath, outPath, 0, true);
    } catch (const std::exception& e) {
        LogUtil::Error(std::string("RecompressCatchException0: ") + e.what());
        // Moves the input to outPath as it is; with equal paths, as
        // RecompressAssetBundleAsyncWithMD5 passes, there is nothing to move.
        if (inPath != outPath) FileUtil::MoveFile(inPath, outPath);
        throw;
    }
    op->OnCompleted([op, outPath, compareMD5, finishCallback = std::move(finishCallback)] {
        if (!op->success) LogUtil::Error("RecompressNotSucceed0:" + op->result + "-" + op->humanReadableResult);
        // The callback gets the expected hash and the hash of the file now at outPath; comparing
        // them is left to it.
        if (finishCallback) finishCallback(compareMD5, SecurityUtil::Md5File(outPath));
    });
}

void SlotsGameManager::AddExtraLoader(const std::string& folderName, const std::string& assetPath) {
    if (!LuaUtil::LuaEnv) throw std::runtime_error("AddExtraLoader: there is no Lua environment");
    if (AppSetting::simulatePhoneMode() && !AppSetting::loadLuaDirectlyInSimulatePhoneMode) {
        if (!AssetsManager::Me) throw std::runtime_error("AddExtraLoader: the asset manager is not set up");
        auto asset = AssetsManager::Me->LoadAsset<engine::TextAsset>(assetPath);
        if (!asset) throw std::runtime_error("AddExtraLoader: no text asset at " + assetPath);
        auto bytes = asset->bytes();
        // The loader gets its own copy of the bytes, and the lambda's shared_ptr keeps it alive as
        // long as the environment holds the lambda.
        auto loader = std::make_shared<PackedLuaLoader>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        LuaUtil::LuaEnv->AddLoader([loader](std::string& name) { return loader->LoadLuaFile(name); });
        return;
    }
    std::string root = engine::Application::dataPath() + "/LuaScript/";
    LuaUtil::LuaEnv->AddLoader([root, folderName](std::string& name) -> std::optional<std::string> {
        std::string path = root + name + ".lua";
        // For the name "Slots/Main" the path ends in "/LuaScript/Slots/Main.lua"; a folderName of
        // "Slots" occurs in it, so an existing file is read. Otherwise nullopt says that this
        // loader has no such module.
        if (!FileUtil::IsFileExist(path) || path.find(folderName) == std::string::npos) return std::nullopt;
        return FileUtil::ReadAllBytesString(path);
    });
}

}  // namespace Corvina
