/*
 * Adds one thing to the mesh image drawn by the base class: on each material update
 * m_ModifiedMatrix is written into the graphic's own material. The atlas tracking and the two
 * slots offered to Lua are function-local statics, built on first use and shared by all instances.
 */
#include "ui/mesh/ImageMesh.h"

#include "platform/render/Shader.h"
#include "ui/graphics/SpriteAtlasTracking.h"

namespace Corvina {

ImageMesh::ImageMesh() : MeshImageBase("ImageMesh") {}

int ImageMesh::s_modifiedId() {
    static const int id = engine::Shader::PropertyToID("_ModifiedMatrix");
    return id;
}

std::shared_ptr<engine::Object>& ImageMesh::clearDepthCB() {
    static std::shared_ptr<engine::Object> cb;
    return cb;
}

std::vector<engine::Handle<engine::Camera>>& ImageMesh::cameraCB() {
    static std::vector<engine::Handle<engine::Camera>> cameras;
    return cameras;
}

SpriteAtlasTracking& ImageMesh::Tracking() {
    static SpriteAtlasTracking t;
    return t;
}
SpriteAtlasTracking& ImageMesh::atlasTracking() const { return Tracking(); }

void ImageMesh::UpdateMaterialStep() {
    SpriteGraphicBase::UpdateMaterialStep();
    // ownMaterial() is null when the graphic draws with a canvas default; writing there would
    // change every graphic using that default.
    if (engine::Material* m = ownMaterial()) m->SetMatrix(s_modifiedId(), m_ModifiedMatrix);
}

}  // namespace Corvina
