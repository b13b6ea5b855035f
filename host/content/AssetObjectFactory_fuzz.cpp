// Fuzzer bytes as a stored asset: the first byte is its asset type (AssetType's
// number), the rest its bytes as a bundle holds them. Building its live form gives
// an object or logs why not; a prefab that builds is instantiated too, which makes
// its objects or refuses with a PrefabError.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/content/AssetObjectFactory.h"
#include "host/util/LogUtil.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/assets/RegisterLua.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "platform/render/Texture2D.h"
#include "platform/skeleton/RegisterLua.h"
#include "platform/text/RegisterLua.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::TestEngine engine;
    static const std::shared_ptr<lua::Env> env = [] {
        engine::Debug::SetConsoleLevel(3);
        Corvina::LogUtil::enableLog = false;
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterTextLua(r);
        engine::skeleton::RegisterSkeletonLua(r);
        engine::RegisterAssetsLua(r);
        return lua::Env::Create();
    }();
    static const auto texture = std::make_shared<engine::Texture2D>(4, 4);
    if (size < 1) return 0;
    const auto type = static_cast<engine::AssetType>(data[0]);
    if (data[0] == 0 || engine::AssetTypeName(type) == "any") return 0;
    auto stored = Corvina::MakeStoredAsset("Assets/Fuzz/asset", type, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!stored) return 0;
    auto live = Corvina::MakeLiveAsset(stored, [](const std::string&, engine::AssetType wanted) -> std::shared_ptr<engine::Object> {
        return wanted == engine::AssetType::Texture || wanted == engine::AssetType::Any ? texture : nullptr;
    });
    if (auto* prefab = dynamic_cast<engine::PrefabAsset*>(live.get())) {
        try {
            if (engine::GameObject* go = prefab->Instantiate(env->L(), nullptr)) engine::Object::DestroyImmediate(go);
        } catch (const engine::PrefabError&) {
        }
    }
    engine::SceneManager::UnloadAll();
    return 0;
}
