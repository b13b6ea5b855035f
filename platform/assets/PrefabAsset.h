#pragma once
// A loaded prefab: its description compiled against the exposed classes, ready to
// build instances. Usage:
//   auto prefab = PrefabAsset::Load(path, json, resolveAsset);   // throws PrefabError
//   GameObject* go = prefab->Instantiate(L, parent);            // throws PrefabError
// A component is prefab-buildable when its class is exposed to Lua with a component
// factory and each serialized field is an exposed read/write property named by its
// m_ name: instances are built through exactly that (as go:AddComponent(Class) and
// obj.m_Field = v do).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "platform/assets/PrefabDescription.h"
#include "platform/core/Prefab.h"

namespace lua {
struct ClassInfo;
struct OverloadSet;
}  // namespace lua

namespace engine {

// Loads the asset at a project path for a field that wants an object of class
// wanted (a sprite, texture, material, shader, text asset, prefab or any later
// asset kind); null when it does not load.
using PrefabAssetResolver = std::function<std::shared_ptr<Object>(const std::string& path, const lua::ClassInfo& wanted)>;

class PrefabAsset final : public Prefab {
public:
    // Compiles the description at assetPath: every component type, field, value kind,
    // reference and asset is checked now, and the assets are loaded through resolve
    // and kept while the prefab lives. Throws PrefabError naming the prefab, the
    // object and the field.
    static std::shared_ptr<PrefabAsset> Load(std::string_view assetPath, std::string_view json,
                                             const PrefabAssetResolver& resolve);
    ~PrefabAsset() override;

    // A new instance under parent (null: the active scene's root), built through the
    // binding of L (an environment with the classes installed): objects made inactive,
    // components added, fields set, OnAfterDeserialize, then activated as described
    // (Awake and OnEnable run then). Throws PrefabError; nothing of a failed instance
    // is left in the scene.
    GameObject* Instantiate(lua_State* L, GameObject* parent) const;
    // The same through a private environment made for this call (C++ callers without one).
    GameObject* Instantiate(GameObject* parent = nullptr) const override;

    const std::string& assetPath() const { return assetPath_; }
    // Objects one instance has.
    size_t objectCount() const;

    struct Plan;

private:
    PrefabAsset(std::string assetPath, std::unique_ptr<Plan> plan);
    std::string assetPath_;
    std::unique_ptr<Plan> plan_;
};

}  // namespace engine
