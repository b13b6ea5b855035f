/*
 * Binds Mesh to Lua under Engine.Mesh. The property getters for bounds and the vertex and index
 * lists return copies, so a script that edits one must assign it back to change the mesh.
 * Assigning triangles also drops the sub-mesh ranges, which would otherwise still describe the old
 * list.
 */
#include "platform/lua/Registry.h"
#include "platform/render/Mesh.h"

namespace engine {

void ExposeMesh(lua::Registry& r) {
    using lua::Defaults;
    r.Class<Mesh, Object>("Engine.Mesh")
        .Static("New", [] { return std::make_shared<Mesh>(); })
        .Property("vertexCount", &Mesh::vertexCount)
        .Property("subMeshCount", &Mesh::subMeshCount)
        .Property("bounds", [](Mesh& m) { return m.bounds; }, [](Mesh& m, Bounds b) { m.bounds = b; })
        // Assigning vertices refits the bounds, as the engine's meshes do.
        .Property("vertices", [](Mesh& m) { return m.vertices; },
                  [](Mesh& m, std::vector<Vector3> v) { m.vertices = std::move(v), m.RecalculateBounds(); })
        .Property("normals", [](Mesh& m) { return m.normals; }, [](Mesh& m, std::vector<Vector3> v) { m.normals = std::move(v); })
        .Property("uv", [](Mesh& m) {
                      std::vector<Vector2> out;
                      for (const Vector4& u : m.uvs[0]) out.emplace_back(u.x, u.y);
                      return out;
                  },
                  [](Mesh& m, std::vector<Vector2> v) {
                      // Scripts see two of the four stored components. Assigning uv rebuilds
                      // channel 0 with z and w at 0, so values C++ code kept there are lost.
                      m.uvs[0].clear();
                      for (Vector2 u : v) m.uvs[0].emplace_back(u.x, u.y, 0.0f, 0.0f);
                  })
        .Property("triangles", [](Mesh& m) { return m.triangles; },
                  [](Mesh& m, std::vector<int> t) { m.triangles = std::move(t), m.subMeshes.clear(); })
        .Method("GetTriangles", &Mesh::GetTriangles)
        .Method("RecalculateBounds", &Mesh::RecalculateBounds)
        .Method("Clear", &Mesh::Clear);
}

}  // namespace engine
