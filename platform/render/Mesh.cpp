#include "platform/render/Mesh.h"

namespace engine {

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    tangents.clear();
    colors32.clear();
    for (auto& u : uvs) u.clear();
    triangles.clear();
}

void Mesh::CopyFrom(const Mesh& o) {
    vertices = o.vertices;
    normals = o.normals;
    tangents = o.tangents;
    colors32 = o.colors32;
    uvs = o.uvs;
    triangles = o.triangles;
}

}  // namespace engine
