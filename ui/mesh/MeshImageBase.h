#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "ui/graphics/SpriteGraphicBase.h"

namespace Corvina {

// A 3D mesh drawn inside a flat UI rectangle: the mesh's own vertices scaled so its
// largest extent spans the rect's width (times m_MeshScale), with its normals and
// first texture coordinates; the sprite only supplies the texture and layout size.
// The base of ImageMesh and ImageDice. Main thread only.
class MeshImageBase : public SpriteGraphicBase {
public:
    std::shared_ptr<engine::Mesh> m_Mesh;
    engine::Vector3 m_MeshScale{1.0f, 1.0f, 1.0f};  // after the fit to the rect
    engine::Matrix4x4 m_ModifiedMatrix;              // handed to the shader as "_ModifiedMatrix"

    engine::Mesh* mesh() const { return m_Mesh && !m_Mesh->IsDestroyed() ? m_Mesh.get() : nullptr; }
    // The engine's fit of the mesh to a rect width: width ÷ the largest bounds extent.
    static float FitScale(const engine::Mesh& mesh, float rectWidth);
    // A mesh image has no native size.
    void SetNativeSize() override {}

protected:
    explicit MeshImageBase(const char* errorLabel);
    // The plain quad without a mesh or sprite; otherwise the mesh, or nothing (logged
    // once per mesh) when the mesh lacks normals or texture coordinates, has a
    // triangle list that is not whole triangles of its vertices, or no extent.
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    // Called after the mesh was written (not for the plain quad or a refused mesh).
    virtual void OnMeshWritten(const engine::Rect&) {}
    // The material this graphic may write its shader inputs into: its own assigned
    // one, never the canvas system's shared defaults; null without one.
    engine::Material* ownMaterial() const;
    // Logs message once for this graphic.
    void ReportOnce(const std::string& message);

private:
    std::string Fault(const engine::Mesh& m, float scale) const;
    std::vector<std::string> reported_;
    std::string meshFault_;  // the refused mesh's fault, logged once until the mesh draws
};

}  // namespace Corvina
