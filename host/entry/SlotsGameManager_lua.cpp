/*
 * Publishes the game manager to Lua: the state enum first, then the singleton class with its
 * static accessor, its root object and the calls scripts may make on it. Lua names are string
 * literals bound to member pointers, so renaming a C++ method leaves its Lua name as it was. No
 * constructor is registered, which leaves Me as the way in.
 */
#include "host/entry/RegisterLua.h"
#include "host/entry/SlotsGameManager.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeSlotsGameManager(lua::Registry& r) {
    using M = SlotsGameManager;
    // The numbers are written out by hand, so they must be changed together with GameState.
    r.Enum("Corvina.GameState", {{"Prepare", 0}, {"Loading", 1}, {"LuaLoading", 2}});
    // State, HasLuaHandles and the two Inner recompress methods are public in C++ but not bound
    // here, so scripts cannot call them through this class.
    r.Class<M>("Corvina.SlotsGameManager")
        .Static("Me", &M::Me)
        .Property("Root", [](M& m) { return m.Root(); })
        .Method("Init", &M::Init)
        .Method("Update", &M::Update)
        .Method("LateUpdate", &M::LateUpdate)
        .Method("OnGamePause", &M::OnGamePause)
        .Method("OnGameQuit", &M::OnGameQuit)
        .Method("OnAnyKeyPressed", &M::OnAnyKeyPressed)
        .Method("EnterState", &M::EnterState)
        .Method("SetLuaMgrUpdate", &M::SetLuaMgrUpdate)
        .Method("SetLuaLateUpdate", &M::SetLuaLateUpdate)
        .Method("ReturnLaunchScene", &M::ReturnLaunchScene)
        .Method("ReportLoadingProgress", &M::ReportLoadingProgress)
        .Method("TryShowInitialView", &M::TryShowInitialView)
        .Method("ShowloadingProgress", &M::ShowloadingProgress)
        .Method("ShowVersionInfo", &M::ShowVersionInfo)
        .Method("RecompressAssetBundleAsync", &M::RecompressAssetBundleAsync)
        .Method("RecompressAssetBundleAsyncWithMD5", &M::RecompressAssetBundleAsyncWithMD5)
        .Method("AddExtraLoader", &M::AddExtraLoader)
        .Method("HaveDiskUtil", &M::HaveDiskUtil)
        .Method("HaveNewsResource", &M::HaveNewsResource)
        .Method("HaveResourceInPackage", &M::HaveResourceInPackage)
        .Method("HaveNewOpenUrl", &M::HaveNewOpenUrl)
        .Method("HaveLinkManager", &M::HaveLinkManager)
        .Method("Have2DAnimation", &M::Have2DAnimation);
}

}  // namespace Corvina
