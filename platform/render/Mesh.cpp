/*
 * Keeps one flat triangle list cut into sub-mesh ranges, hands out copies of those ranges and fits
 * a box around the vertices. SetSubMeshes rebuilds list and ranges together, while GetTriangles
 * checks a range against the list before copying it. Editing vertices directly leaves bounds as
 * they were until RecalculateBounds runs.
 */
#include "platform/render/Mesh.h"

namespace engine {

std::vector<int> Mesh::GetTriangles(int i) const {
    if (subMeshes.empty()) return i == 0 ? triangles : std::vector<int>{};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {};
    const SubMesh& s = subMeshes[static_cast<size_t>(i)];
    const size_t start = static_cast<size_t>(s.indexStart), end = start + static_cast<size_t>(s.indexCount);
    // A negative start or count wraps to a huge size_t above, so the signs are tested before
    // either value is used.
    if (s.indexStart < 0 || s.indexCount < 0 || end > triangles.size()) return {};
    return {triangles.begin() + static_cast<std::ptrdiff_t>(start), triangles.begin() + static_cast<std::ptrdiff_t>(end)};
}

void Mesh::SetSubMeshes(const std::vector<std::vector<int>>& lists) {
    triangles.clear();
    subMeshes.clear();
    for (const auto& l : lists) {
        // The start is taken before the append: lists of 6 and 3 indices give {0, 6} and {6, 3}.
        subMeshes.push_back({static_cast<int>(triangles.size()), static_cast<int>(l.size())});
        triangles.insert(triangles.end(), l.begin(), l.end());
    }
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.size = hi - lo;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    tangents.clear();
    colors32.clear();
    for (auto& u : uvs) u.clear();
    triangles.clear();
    subMeshes.clear();
    bounds = {};
}

void Mesh::CopyFrom(const Mesh& o) {
    vertices = o.vertices;
    normals = o.normals;
    tangents = o.tangents;
    colors32 = o.colors32;
    uvs = o.uvs;
    triangles = o.triangles;
    subMeshes = o.subMeshes;
    bounds = o.bounds;
}

}  // namespace engine
