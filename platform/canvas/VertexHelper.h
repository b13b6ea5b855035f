#pragma once
#include <span>
#include <vector>

#include "platform/canvas/UIVertex.h"
#include "platform/math/Vector2.h"
#include "platform/render/Mesh.h"

namespace engine::ui {

// The vertex and index lists a graphic fills when its mesh is rebuilt, one
// list per channel. Index values are not checked until FillMesh. UV1..UV3, normal
// and tangent stay empty while every vertex holds the default (zero; facing the
// viewer), so meshes that do not use them carry none.
class VertexHelper {
public:
    // Most vertices a UI mesh may have.
    static constexpr int kMaxVertices = 65000;

    VertexHelper() = default;
    // Starts with mesh's streams.
    explicit VertexHelper(const Mesh& mesh);
    VertexHelper(const VertexHelper&) = delete;
    VertexHelper& operator=(const VertexHelper&) = delete;

    void Clear();
    int currentVertCount() const { return static_cast<int>(positions_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    // Reads or overwrites vertex i (0 <= i < currentVertCount, else std::out_of_range).
    void PopulateUIVertex(UIVertex& v, int i) const;
    void SetUIVertex(const UIVertex& v, int i);

    void AddVert(const Vector3& position, Color32 color, const Vector4& uv0, const Vector4& uv1, const Vector4& uv2,
                 const Vector4& uv3, const Vector3& normal, const Vector4& tangent);
    void AddVert(const Vector3& position, Color32 color, const Vector4& uv0, const Vector4& uv1, const Vector3& normal,
                 const Vector4& tangent);
    // A vertex with default normal and tangent and zero uv1..uv3.
    void AddVert(const Vector3& position, Color32 color, const Vector4& uv0);
    void AddVert(const Vector3& position, Color32 color, Vector2 uv0);
    void AddVert(const UIVertex& v);
    void AddTriangle(int idx0, int idx1, int idx2);
    // Four vertices and the triangles (0, 1, 2) and (2, 3, 0) over them.
    void AddUIVertexQuad(std::span<const UIVertex, 4> verts);
    // Appends verts, and indices unchanged (they count from the first vertex of the lists).
    void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
    // Replaces the content with a triangle list: every three vertices make a triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& verts);
    // Appends, per vertex of stream in order, only its position and all of UV0, and
    // one index per vertex (its own: 0, 1, 2, ... after a Clear). Colours, normals,
    // tangents and UV1..UV3 are not written. Nothing for a null stream.
    void AddUIVertexTriangleStreamPIUV0(const std::vector<UIVertex>* stream);
    // Appends c to the colour channel count times. The colour channel may run behind
    // the positions (after AddUIVertexTriangleStreamPIUV0): vertices without a colour
    // of their own read as white, and an empty channel reaches the mesh empty.
    void AddColors(Color32 c, int count);
    // The triangles as a vertex list, three vertices per triangle.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    // Writes the lists into mesh (replacing its streams; a channel holding only
    // defaults is left empty, as the Mesh contract allows). Throws std::length_error
    // at kMaxVertices vertices or more, std::out_of_range for an index out of range.
    void FillMesh(Mesh& mesh) const;

    const std::vector<Vector3>& positions() const { return positions_; }
    const std::vector<Color32>& colors() const { return colors_; }
    const std::vector<Vector4>& uv0() const { return uv0_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<Vector3> positions_;
    std::vector<Color32> colors_;
    std::vector<Vector4> uv0_, uv1_, uv2_, uv3_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<int> indices_;
};

}  // namespace engine::ui
