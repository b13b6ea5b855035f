#pragma once
#include <any>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/util/BoxedObject.h"
#include "host/util/LogUtil.h"
#include "host/util/SerializedField.h"
#include "host/util/ShaderExtension.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/lua/Stack.h"
#include "platform/motion/Tweener.h"

namespace Extensions {

class GenericExtensions {
public:
    // Whether the run-time type of v implements ICloneable.
    static bool IsCloneableType(const BoxedObject& v);
    // Whether the run-time type of v is a generic list (IGenericList).
    static bool IsGenericList(const BoxedObject& v);
    // Whether the run-time type of v is a generic dictionary (IGenericDictionary).
    static bool IsGenericDictionary(const BoxedObject& v);

    // Replaces src by a new component of type T2 on the same object and carries
    // over the serialized fields whose names match (first match by name, ordinal;
    // a value of another type is left out). Returns the new component, or null
    // (src untouched) when T1 or T2 is the base component type, src is null, or the
    // add fails. The replacement is added before src is destroyed (immediately), so
    // a failed add loses nothing.
    template <class T1, class T2>
    static T2* ReplaceComponent(T1* src);

    // A float tween from start to `to` over duration seconds whose getter always
    // answers start and whose setter calls the Lua function setter with the new
    // value on every update. The tween holds setter as a host callback and dies
    // with its Lua environment. An invalid setter gives a tween that sets nothing.
    static std::shared_ptr<engine::tween::Tweener> To(float start, float to, float duration, const lua::Function& setter);

    // ShaderExtension::CreateMaterial with the hide flags DontSave.
    static std::shared_ptr<engine::Material> CreateMaterial(const std::shared_ptr<engine::Shader>& shader);

    // The first of dir + name + ext, dir + name + "_0" + ext, "_1", ... under which
    // no file exists below the project folder (the data folder without its final
    // "Assets"). A path without an extension dot takes the suffixes at its end.
    static std::string GenNewFilePath(std::string_view filePath);
};

template <class T1, class T2>
T2* GenericExtensions::ReplaceComponent(T1* src) {
    if constexpr (std::is_same_v<T1, engine::Component> || std::is_same_v<T2, engine::Component>) {
        return nullptr;
    } else {
        static_assert(std::is_base_of_v<engine::Component, T1> && std::is_base_of_v<engine::Component, T2>);
        if (!src || src->IsDestroyRequested()) return nullptr;
        std::vector<std::pair<std::string, std::any>> values;
        for (const auto& f : SerializedFieldsOf<T1>()) values.emplace_back(f.name, f.get(*src));
        engine::GameObject* go = src->gameObject();
        if (!go) return nullptr;
        T2* added = nullptr;
        try {
            added = go->AddComponent<T2>();
        } catch (const std::exception& e) {
            Corvina::LogUtil::ErrorObject(std::string("ReplaceComponent: adding the replacement failed: ") + e.what(), go);
            return nullptr;
        }
        if (!added) return nullptr;
        engine::Object::DestroyImmediate(src);
        for (const auto& f : SerializedFieldsOf<T2>()) {
            for (const auto& [name, value] : values) {
                if (name == f.name) {
                    f.set(*added, value);
                    break;
                }
            }
        }
        return added;
    }
}

}  // namespace Extensions
