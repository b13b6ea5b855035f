/*
 * Binds the 2D physics components to the Lua registry by pointer to member, naming each field
 * twice, with and without the m_ prefix, so that both names reach the same storage.
 */
#include "platform/physics2d/RegisterLua.h"

#include "platform/lua/Registry.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace engine {

void RegisterPhysics2DLua(lua::Registry& r) {
    r.Class<Collider2D, Behaviour>("Engine.Collider2D")
        .Field("m_Offset", &Collider2D::m_Offset)
        .Field("m_IsTrigger", &Collider2D::m_IsTrigger)
        .Field("offset", &Collider2D::m_Offset)
        .Field("isTrigger", &Collider2D::m_IsTrigger);
    // Circle and box give Collider2D as their base and add only their own field; offset and
    // trigger are bound once, on that base.
    r.Class<CircleCollider2D, Collider2D>("Engine.CircleCollider2D")
        .Field("m_Radius", &CircleCollider2D::m_Radius)
        .Field("radius", &CircleCollider2D::m_Radius);
    r.Class<BoxCollider2D, Collider2D>("Engine.BoxCollider2D")
        .Field("m_Size", &BoxCollider2D::m_Size)
        .Field("size", &BoxCollider2D::m_Size);
    r.Class<Rigidbody2D, Component>("Engine.Rigidbody2D")
        .Field("m_Simulated", &Rigidbody2D::m_Simulated)
        .Field("simulated", &Rigidbody2D::m_Simulated);
}

}  // namespace engine
