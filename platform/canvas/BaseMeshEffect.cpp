/*
 * Asks the graphic on the same object for new vertices whenever a mesh effect is enabled, disabled
 * or animated, and skips the finished-mesh edit while the effect is inactive.
 */
#include "platform/canvas/BaseMeshEffect.h"

#include "platform/canvas/Graphic.h"
#include "platform/core/GameObject.h"

namespace engine::ui {

namespace {
void Redraw(const BaseMeshEffect& e) {
    // Without a graphic there is nothing to redraw.
    if (Graphic* g = e.graphic()) g->SetVerticesDirty();
}
}  // namespace

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::ModifyMesh(Mesh& mesh) {
    if (!IsActive()) return;
    IMeshModifier::ModifyMesh(mesh);
}

void BaseMeshEffect::OnEnable() { Redraw(*this); }
void BaseMeshEffect::OnDisable() { Redraw(*this); }
void BaseMeshEffect::OnDidApplyAnimationProperties() { Redraw(*this); }

}  // namespace engine::ui
