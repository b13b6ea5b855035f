#pragma once
#include <functional>
#include <optional>
#include <string>

#include "host/entry/GameState.h"
#include "platform/core/GameObject.h"
#include "platform/lua/Stack.h"

class GameInitialView;

namespace Corvina {

// The process-wide game manager: runs the boot until it completes, then requires the
// Lua entry module and calls what the Lua game registers, once per frame.
class SlotsGameManager {
public:
    static SlotsGameManager& Me();
    SlotsGameManager(const SlotsGameManager&) = delete;
    SlotsGameManager& operator=(const SlotsGameManager&) = delete;

    engine::GameObject* Root() const { return _root.get(); }
    // Stores root, finds the launch view of the loaded scenes, back to Prepare.
    void Init(engine::GameObject* root);
    // The frame step: held input, the state step, the Lua update, a requested restart.
    void Update();
    void LateUpdate();
    void OnGamePause(bool paused);
    void OnGameQuit();
    void OnAnyKeyPressed();
    void EnterState(GameState state) { _state = state; }
    GameState State() const { return _state; }

    void SetLuaMgrUpdate(lua::Table callee, lua::Function updateFunc);
    void SetLuaLateUpdate(lua::Function lateUpdateFunc);
    // Asks for a soft restart at the end of this (or the next) frame step.
    void ReturnLaunchScene() { _returnLaunch = true; }

    void ReportLoadingProgress(const std::string& info, float progress);
    void TryShowInitialView();
    void ShowloadingProgress(bool on);
    void ShowVersionInfo(const std::string& version);

    // Recompresses a downloaded bundle in place; finishCallback runs on completion.
    void RecompressAssetBundleAsync(const std::string& filePath, std::function<void()> finishCallback);
    // The same, then finishCallback(compareMD5, digest of the file as it now stands).
    void RecompressAssetBundleAsyncWithMD5(const std::string& filePath, const std::string& compareMD5,
                                           std::function<void(std::optional<std::string>, std::optional<std::string>)> finishCallback);
    void RecompressBundleInner(const std::string& inPath, const std::string& outPath, std::function<void()> finishCallback);
    void RecompressBundleMD5Inner(const std::string& inPath, const std::string& outPath, const std::string& compareMD5,
                                  std::function<void(std::optional<std::string>, std::optional<std::string>)> finishCallback);
    // Adds one Lua module loader after those already installed.
    void AddExtraLoader(const std::string& folderName, const std::string& assetPath);

    bool HaveDiskUtil() const { return true; }
    bool HaveNewsResource() const { return true; }
    bool HaveResourceInPackage() const { return true; }
    bool HaveNewOpenUrl() const { return true; }
    bool HaveLinkManager() const { return true; }
    bool Have2DAnimation() const { return true; }

    // Lua-side state, for tests.
    bool HasLuaHandles() const { return _luaGameMgr.valid() || _luaUpdate.valid() || _luaLateUpdate.valid(); }

private:
    SlotsGameManager() = default;
    void CallByName(const char* name, std::optional<bool> flag = std::nullopt);
    GameInitialView* View() const;
    void _RefreshAllGame();

    engine::Handle<engine::GameObject> _root;
    GameState _state = GameState::Prepare;
    lua::Table _luaGameMgr;
    lua::Function _luaUpdate;
    lua::Function _luaLateUpdate;
    engine::Handle<GameInitialView> _gameInitialView;
    bool _returnLaunch = false;
};

}  // namespace Corvina
