/*
 * Binds the mesh fields for a graphic class G, with setters that also request the matching
 * refresh. A new scale changes vertices, while a new matrix is only shader input and dirties the
 * material alone.
 */
#pragma once
// The serialized fields both mesh images expose alike.
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/mesh/MeshImageBase.h"

namespace Corvina {

template <class G>
void ExposeMeshImageFields(lua::ClassBuilder<G>& c) {
    // Read through mesh(), so a destroyed mesh reaches Lua as a null pointer.
    c.Property("m_Mesh", [](G& g) { return g.mesh(); },
               [](G& g, engine::Mesh* m) { g.m_Mesh = engine::SharedFrom(m), g.OnFieldWritten(); })
        .Property("m_MeshScale", [](G& g) { return g.m_MeshScale; },
                  [](G& g, engine::Vector3 v) { g.m_MeshScale = v, g.SetVerticesDirty(); })
        .Property("m_ModifiedMatrix", [](G& g) { return g.m_ModifiedMatrix; },
                  [](G& g, engine::Matrix4x4 m) { g.m_ModifiedMatrix = m, g.SetMaterialDirty(); });
}

}  // namespace Corvina
