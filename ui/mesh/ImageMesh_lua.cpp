/*
 * Describes ImageMesh to Lua with SpriteGraphicBase as its declared base, so the fields stored in
 * MeshImageBase are added through the shared helper.
 */
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/mesh/ImageMesh.h"
#include "ui/mesh/MeshImageLua.h"

namespace Corvina {

void ExposeImageMesh(lua::Registry& r) {
    auto c = r.Class<ImageMesh, SpriteGraphicBase>("ImageMesh");
    ExposeMeshImageFields(c);
    c.StaticProperty("s_modifiedId", &ImageMesh::s_modifiedId)
        .StaticProperty("clearDepthCB", [] { return ImageMesh::clearDepthCB().get(); },
                        [](engine::Object* o) { ImageMesh::clearDepthCB() = engine::SharedFrom(o); })
        .StaticProperty("cameraCB", [] {
                            std::vector<engine::Camera*> out;
                            // Whatever get() returns is pushed, so the list Lua receives keeps the
                            // length and order of the stored one.
                            for (auto& h : ImageMesh::cameraCB()) out.push_back(h.get());
                            return out;
                        },
                        [](std::vector<engine::Camera*> v) { ImageMesh::cameraCB().assign(v.begin(), v.end()); })
        .Static("UpdateCB", &ImageMesh::UpdateCB);
}

}  // namespace Corvina
