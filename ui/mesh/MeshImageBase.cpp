/*
 * Turns a 3D mesh into the vertices of a flat UI graphic. A rebuild ends in one of three ways: the
 * plain quad, an empty result with a logged fault, or the mesh followed by the OnMeshWritten hook.
 * The scale is computed before the checks because Fault judges it too, and meshFault_ carries the
 * last fault from one rebuild to the next.
 */
#include "ui/mesh/MeshImageBase.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"

namespace Corvina {

using engine::Vector3;
using engine::Vector4;

MeshImageBase::MeshImageBase(const char* errorLabel) : SpriteGraphicBase(Variant{false, false, errorLabel}) {
    useLegacyMeshGeneration = false;
}

float MeshImageBase::FitScale(const engine::Mesh& mesh, float rectWidth) {
    const Vector3 s = mesh.bounds.size;
    // A 2 x 1 x 0.5 mesh in a rect 200 wide gives 200 / 2 = 100. Zero extent gives no usable
    // number, so OnPopulateMesh runs Fault before applying the result.
    return rectWidth / std::max({s.x, s.y, s.z});
}

engine::Material* MeshImageBase::ownMaterial() const {
    engine::Material* m = assignedMaterial();
    if (m == defaultGraphicMaterial().get() || m == defaultETC1GraphicMaterial().get()) return nullptr;
    return m;
}

void MeshImageBase::ReportOnce(const std::string& message) {
    // The whole text is compared and entries are never removed, so messages that differ in one
    // name are each logged.
    if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
    reported_.push_back(message);
    engine::Debug::LogError(std::string(variant().errorLabel) + ": " + message, this);
}

// Returns the first broken rule, or an empty string when the mesh can be drawn. OnPopulateMesh
// relies on this to index normals and texture coordinates by vertex number without further checks.
std::string MeshImageBase::Fault(const engine::Mesh& m, float scale) const {
    const size_t n = m.vertices.size();
    if (m.normals.size() != n) return "mesh " + m.name + " has no normal for every vertex; it is not drawn";
    if (m.uvs[0].size() != n) return "mesh " + m.name + " has no texture coordinate for every vertex; it is not drawn";
    if (m.triangles.size() % 3 != 0) return "mesh " + m.name + " has a triangle list that is not in threes; it is not drawn";
    for (int i : m.triangles)
        if (i < 0 || static_cast<size_t>(i) >= n) return "mesh " + m.name + " names a vertex it does not have; it is not drawn";
    if (n >= static_cast<size_t>(engine::ui::VertexHelper::kMaxVertices))
        return "mesh " + m.name + " has more vertices than a UI mesh holds; it is not drawn";
    const Vector3 s = m.bounds.size;
    // The negated comparison also refuses a maximum that is NaN.
    if (!(std::max({s.x, s.y, s.z}) > 0.0f)) return "mesh " + m.name + " has no extent; it is not drawn";
    if (!std::isfinite(scale)) return "mesh " + m.name + " cannot be fitted to the rect; it is not drawn";
    return {};
}

void MeshImageBase::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    const engine::Mesh* m = mesh();
    if (!m || !activeSprite()) {
        PopulatePlainQuad(vh);
        return;
    }
    const engine::Rect r = GetPixelAdjustedRect();
    // Cleared before the checks, so a refused mesh leaves nothing to draw.
    vh.Clear();
    const float s = FitScale(*m, r.width);
    if (const std::string fault = Fault(*m, s); !fault.empty()) {
        if (fault != meshFault_) engine::Debug::LogError(std::string(variant().errorLabel) + ": " + fault, this);
        meshFault_ = fault;
        return;
    }
    meshFault_.clear();
    // With s = 100 and m_MeshScale (1, -1, 1), k is (100, -100, 100): same size, mirrored
    // vertically. Normals are passed on unscaled.
    const Vector3 k{m_MeshScale.x * s, m_MeshScale.y * s, m_MeshScale.z * s};
    const engine::Color32 c = color32();
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        const Vector4 uv = m->uvs[0][i];
        vh.AddVert(Vector3::Scale(m->vertices[i], k), c, Vector4{uv.x, uv.y, 0.0f, 0.0f}, Vector4{}, m->normals[i],
                   Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    }
    for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) vh.AddTriangle(m->triangles[i], m->triangles[i + 1], m->triangles[i + 2]);
    OnMeshWritten(r);
}

}  // namespace Corvina
