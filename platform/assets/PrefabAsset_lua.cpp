/*
 * Makes PrefabAsset visible to Lua: its path as a property, plus the hook that builds instances
 * for scripts.
 */
#include "platform/assets/PrefabAsset.h"
#include "platform/lua/Registry.h"

namespace engine {

void ExposePrefabAsset(lua::Registry& r) {
    r.Class<PrefabAsset, Object>("Engine.PrefabAsset").Property("assetPath", &PrefabAsset::assetPath);
    // Engine.Object.Instantiate(prefab, parent) builds through the calling environment.
    lua::ClassOf<PrefabAsset>().instantiate = [](lua_State* L, Object* o, GameObject* parent) -> Object* {
        // The unchecked cast holds only for PrefabAsset objects, whose class entry carries this
        // hook.
        return static_cast<PrefabAsset*>(o)->Instantiate(L, parent);
    };
}

}  // namespace engine
