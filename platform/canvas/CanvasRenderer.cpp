/*
 * Stores what a graphic's rebuild produces, in one mesh that lives as long as the renderer and is
 * overwritten in place, and in material slots that grow on demand.
 */
#include "platform/canvas/CanvasRenderer.h"

namespace engine {

CanvasRenderer::CanvasRenderer() : mesh_(std::make_shared<Mesh>()) {}

void CanvasRenderer::SetMesh(const Mesh& mesh) {
    mesh_->CopyFrom(mesh);
    ++meshUpdates_;
}

void CanvasRenderer::set_materialCount(int n) { materials_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }

void CanvasRenderer::SetMaterial(std::shared_ptr<Material> material, int index) {
    if (index < 0) return;
    // Setting index 2 on an empty list makes three slots, the first two null.
    if (static_cast<size_t>(index) >= materials_.size()) materials_.resize(index + 1);
    materials_[index] = std::move(material);
}

std::shared_ptr<Material> CanvasRenderer::GetMaterial(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= materials_.size()) return nullptr;
    return materials_[index];
}

void CanvasRenderer::Clear() {
    // Emptied, not replaced, so references from mesh() stay valid; materials and tint are kept.
    mesh_->Clear();
    texture_.reset();
    alphaTexture_.reset();
}

}  // namespace engine
