#pragma once
// What building a new object tree through the binding needs, shared by object
// clones and prefab instantiation: components made by their exposed class's factory
// (as go:AddComponent(Class) does), serialized fields written through the class's
// exposed properties, then the serialization callbacks and activation.
#include <stdexcept>
#include <string>
#include <vector>

#include <lua.hpp>

#include "platform/lua/ClassInfo.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace lua {

// A failure while building an instance; the message names what failed.
struct InstanceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The exposed class of obj's dynamic type, else fallback.
const ClassInfo* DynamicClassOf(const engine::Object* obj, const ClassInfo* fallback);

// A new component of cls on go through the class's component factory. Throws
// InstanceError when cls has none. A Transform subclass replaces go's transform.
engine::Component* AddComponentOf(const ClassInfo& cls, engine::GameObject* go);

// Writes the value at valueIdx into target through setter (a property of target's
// class). Throws InstanceError with the binding's message when the setter refuses it.
// The stack is left as it was.
void WriteProperty(lua_State* L, const OverloadSet& setter, engine::Object* target, int valueIdx);
// The same with the target already on the stack at selfIdx (a value or record box).
void WritePropertyAt(lua_State* L, const OverloadSet& setter, int selfIdx, int valueIdx);
// Pushes obj as its dynamic exposed class (nil for null).
void PushObject(lua_State* L, engine::Object* obj);
// Pushes target's property read through getter.
void ReadProperty(lua_State* L, const OverloadSet& getter, engine::Object* target);

// Replaces the table at the top of the stack, holding a list's elements at 1..n (nil
// holes allowed), by an array object of exactly n elements for a list setter (the
// table alone would lose its holes).
void ToValueList(lua_State* L, size_t n);

// The transform values copied by clones and set by a prefab's transform block, in
// the order they must be written (rect values before the position they shift).
const std::vector<std::string>& TransformPropertyOrder();

// Runs OnAfterDeserialize on every component under root that implements it, then
// sets root active when active (Awake and OnEnable run for the active hierarchy).
void FinishInstance(engine::GameObject* root, bool active);

// A new, inactive object (activation runs no callbacks yet) under parent or at the
// scene root.
engine::GameObject* CreateInactive(const std::string& name, engine::GameObject* parent);

}  // namespace lua
