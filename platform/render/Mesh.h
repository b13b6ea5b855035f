#pragma once
#include <array>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

// Vertex streams and a triangle list, cut into sub-meshes. Streams other than
// vertices are either empty or as long as vertices.
class Mesh : public Object {
public:
    // One sub-mesh: a range of the triangle list.
    struct SubMesh {
        int indexStart = 0;
        int indexCount = 0;
    };

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color32> colors32;
    std::array<std::vector<Vector4>, 4> uvs;  // channels 0..3, four components each
    std::vector<int> triangles;               // three vertex indices per triangle, all sub-meshes in order
    // The sub-mesh ranges of triangles; empty: one sub-mesh over the whole list.
    std::vector<SubMesh> subMeshes;
    // The box around the vertices as RecalculateBounds last found it.
    Bounds bounds;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    // The triangle list of sub-mesh i; empty when i is out of range.
    std::vector<int> GetTriangles(int i) const;
    // Replaces the triangle list with lists, one sub-mesh each, in order.
    void SetSubMeshes(const std::vector<std::vector<int>>& lists);
    // bounds = the smallest box holding every vertex (zero without vertices).
    void RecalculateBounds();
    // Empties every stream and the sub-meshes; bounds become zero.
    void Clear();
    // Makes this mesh hold the same streams as other.
    void CopyFrom(const Mesh& other);
};

}  // namespace engine
