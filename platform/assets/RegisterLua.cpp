/*
 * Forwards the given Lua registry to ExposePrefabAsset, declared here by hand.
 */
#include "platform/assets/RegisterLua.h"

namespace engine {

void ExposePrefabAsset(lua::Registry& r);

void RegisterAssetsLua(lua::Registry& r) { ExposePrefabAsset(r); }

}  // namespace engine
