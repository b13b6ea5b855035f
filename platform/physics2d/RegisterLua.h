#pragma once

namespace lua { class Registry; }

namespace engine {

// Exposes Engine.Collider2D, Engine.CircleCollider2D, Engine.BoxCollider2D and
// Engine.Rigidbody2D with their serialized fields (m_ names) and engine properties.
void RegisterPhysics2DLua(lua::Registry& r);

}  // namespace engine
