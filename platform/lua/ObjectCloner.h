#pragma once
// Clone of a game object tree, as the engine's Instantiate of a scene object: every
// child, every component made by its exposed class, every serialized field (the
// exposed read/write properties named m_... and those exposed with SerializedField)
// copied through the binding, with
// references to objects and components inside the original remapped to their copies.
#include <lua.hpp>

namespace engine {
class GameObject;
}

namespace lua {

// Clones original under parent (null: the scene root of the active scene), named
// "<name>(Clone)". OnBeforeSerialize runs on the original's components, then
// OnAfterDeserialize on the copies, then Awake and OnEnable as the copy activates
// (with the original's active flag). L is an environment with the classes
// installed. Throws InstanceError (nothing of the copy is left) when a component's
// class is not exposed with a factory or a field does not copy.
engine::GameObject* CloneGameObject(lua_State* L, engine::GameObject* original, engine::GameObject* parent);

}  // namespace lua
