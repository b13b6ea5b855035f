#pragma once
#include <array>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

// Vertex streams and a triangle list. Streams other than vertices are either
// empty or as long as vertices.
class Mesh : public Object {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color32> colors32;
    std::array<std::vector<Vector4>, 4> uvs;  // channels 0..3, four components each
    std::vector<int> triangles;               // three vertex indices per triangle

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // Empties every stream.
    void Clear();
    // Makes this mesh hold the same streams as other.
    void CopyFrom(const Mesh& other);
};

}  // namespace engine
