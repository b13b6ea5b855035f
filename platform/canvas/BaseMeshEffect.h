#pragma once
#include "platform/canvas/MeshModifier.h"
#include "platform/core/Behaviour.h"

namespace engine::ui {

class Graphic;

// Base of the mesh effects: a behaviour that edits its graphic's mesh while it
// is active and enabled, and asks the graphic for new vertices whenever that
// changes. Usage: derive, implement ModifyMesh(VertexHelper&) and return early
// when !IsActive().
class BaseMeshEffect : public Behaviour, public IMeshModifier {
public:
    // The graphic on the same object, or null.
    Graphic* graphic() const;
    // Enabled and on an active object.
    bool IsActive() const { return isActiveAndEnabled(); }

    // The finished mesh (legacy path): edited through a VertexHelper only while active.
    void ModifyMesh(Mesh& mesh) override;
    using IMeshModifier::ModifyMesh;

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
};

}  // namespace engine::ui
