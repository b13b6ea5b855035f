/*
 * Exposes AssetsManager and the text asset to Lua, and converts between Lua values and what the
 * C++ methods take. Class tables become stored asset types, nil lists become empty ones, and Lua
 * functions become callbacks that check their validity again when they run. Methods whose
 * signatures need no such conversion are bound directly.
 */
#include <stdexcept>

#include "host/content/AssetObjectFactory.h"
#include "host/content/AssetsManager.h"
#include "host/content/FileDownloadHandler.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/GameObject.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace Corvina {

namespace {

// The stored type a Lua class table asks for (nil: any).
engine::AssetType TypeOfClass(const lua::Table& type) {
    // No class argument means any type, so mgr:LoadAsset(path) returns whatever is stored there.
    if (!type.valid()) return engine::AssetType::Any;
    lua_State* L = type.state();
    // ClassOfTable reads the table from the top of the stack, so it is pushed for the lookup and
    // popped at once. The pop must come before the throw below, or a refused class would leave a
    // value behind.
    type.Push(L);
    const lua::ClassInfo* cls = lua::ClassOfTable(L, -1);
    lua_pop(L, 1);
    // A table that is no exposed class leaves cls null. It is refused just like a class with no
    // asset type, but the message then has no class name to give.
    if (auto t = AssetTypeForClass(cls); cls && t) return *t;
    throw std::invalid_argument("LoadAsset: " + (cls ? cls->fullName : std::string("the type argument")) +
                                " is no asset type");
}

// A Lua function as an asset callback; it does nothing once its environment is gone.
AssetCallback AssetFromLua(const lua::Function& f) {
    // An omitted function gives an empty callback, not a wrapper that does nothing.
    if (!f.valid()) return {};
    // The function is captured by value because the load may finish in a later frame. By then its
    // environment may be gone, hence the second validity check.
    return [f](const std::shared_ptr<engine::Object>& asset) {
        if (f.valid()) f.Call(asset.get());
    };
}

const std::vector<std::string>& OrEmpty(const std::optional<std::vector<std::string>>& v) {
    // The function returns a reference, so the empty list has to outlive the call. When v holds a
    // list, the result points into v and is valid only as long as v is.
    static const std::vector<std::string> none;
    return v ? *v : none;
}

}  // namespace

void ExposeAssetsManager(lua::Registry& r) {
    // text and bytes return the same stored string; Lua strings can carry arbitrary bytes.
    r.Class<engine::TextAsset, engine::Object>("Engine.TextAsset")
        .Property("text", [](engine::TextAsset& t) { return std::string(t.text()); })
        .Property("bytes", [](engine::TextAsset& t) { return std::string(t.text()); });

    r.Class<AssetsManager>("Corvina.AssetsManager")
        .Static("Init", &AssetsManager::Init)
        .StaticProperty("Me", [] { return AssetsManager::Me; })
        .Method("LoadAsset",
                [](AssetsManager& self, std::string assetPath, lua::Table type) -> engine::Object* {
                    // TypeOfClass runs before the load, so an unsuitable class raises an error
                    // without touching the loader.
                    return self.LoadAsset(assetPath, TypeOfClass(type)).get();
                })
        .Method("LoadAssetSync",
                [](AssetsManager& self, std::string assetPath, lua::Function callback) {
                    self.LoadAssetSync(assetPath, AssetFromLua(callback));
                })
        .Method("IsAssetsAvailable",
                [](AssetsManager& self, std::optional<std::vector<std::string>> assetPathArray,
                   std::optional<std::vector<std::string>> extraFileArray) {
                    // Both lists are optional, so Lua can pass nil or leave out the extra files.
                    return self.IsAssetsAvailable(OrEmpty(assetPathArray), OrEmpty(extraFileArray));
                })
        .Method("IsAssetExistInVersion", &AssetsManager::IsAssetExistInVersion)
        .Method("IsFileExist", &AssetsManager::IsFileExist)
        .Method("GetAssetsAllDependencies",
                [](AssetsManager& self, std::optional<std::vector<std::string>> assetPathArray) {
                    // An unknown path reaches Lua as nil, while assets that need no bundles give
                    // an empty table.
                    return self.GetAssetsAllDependencies(OrEmpty(assetPathArray));
                })
        .Method("DownloadAssetsAllDependencies",
                [](AssetsManager& self, std::optional<std::vector<std::string>> assetPathArray,
                   std::optional<std::vector<std::string>> extraFileArray, lua::Function finishCallback,
                   lua::Function abReadyCallBack) {
                    // A nil asset list is allowed, which makes this a download of just the extra
                    // files that are not cached yet.
                    return self.DownloadAssetsAllDependencies(OrEmpty(assetPathArray), OrEmpty(extraFileArray),
                                                              FinishFromLua(finishCallback),
                                                              ReadyFromLua(abReadyCallBack));
                })
        .Method("DownloadFiles",
                [](AssetsManager& self, std::vector<std::string> fileNames, lua::Function finishCallback,
                   lua::Function abReadyCallBack) {
                    // The name list is required here, unlike the lists of the dependency calls,
                    // and files already cached are not filtered out first.
                    return self.DownloadFiles(fileNames, FinishFromLua(finishCallback), ReadyFromLua(abReadyCallBack));
                })
        .Method("SetLongTermAliveBundleList", &AssetsManager::SetLongTermAliveBundleList)
        .Method("ClearAssetCache", &AssetsManager::ClearAssetCache)
        .Method("ClearBundleCache", &AssetsManager::ClearBundleCache)
        .Method("ClearAllCallbacks", &AssetsManager::ClearAllCallbacks);
}

}  // namespace Corvina
