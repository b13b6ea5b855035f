/*
 * Builds the single quad of an atlas sprite in one of two vertex layouts, chosen by the material.
 * A rebuild falls back to the plain quad without a sprite, and otherwise clears the lists, asks
 * the base for the drawing rectangle and writes four corners with two triangles. One tracking
 * object serves all instances.
 */
#include "ui/graphics/ImageAtlasMat.h"

#include "platform/canvas/VertexHelper.h"
#include "ui/graphics/PackedUV.h"
#include "ui/graphics/SpriteAtlasTracking.h"

namespace Corvina {

using engine::Vector3;
using engine::Vector4;

ImageAtlasMat::ImageAtlasMat() : SpriteGraphicBase(Variant{false, true, "ImageAtlasMat"}) {}

SpriteAtlasTracking& ImageAtlasMat::Tracking() {
    static SpriteAtlasTracking t;
    return t;
}
SpriteAtlasTracking& ImageAtlasMat::atlasTracking() const { return Tracking(); }

void ImageAtlasMat::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    engine::Sprite* s = activeSprite();
    if (!s) {
        PopulatePlainQuad(vh);
        return;
    }
    vh.Clear();
    // The lists are already cleared, so having no rectangle leaves an empty mesh.
    const auto d = GetDrawingDimensions(m_PreserveAspect);
    if (!d) return;
    const Vector4 o = s->outerUV();
    const engine::Color32 c = color32();
    const Vector3 pos[4] = {{d->x, d->y, 0}, {d->x, d->w, 0}, {d->z, d->w, 0}, {d->z, d->y, 0}};
    Vector4 uv[4];
    if (material() != defaultGraphicMaterial()) {
        // An outer UV of (0.25, 0.5, 0.75, 1) packs size (0.5, 0.5) into S and origin (0.25, 0.5)
        // into O, the same on all four vertices.
        const float S = PackedPair(o.z - o.x, o.w - o.y), O = PackedPair(o.x, o.y);
        uv[0] = {0, 0, S, O};
        uv[1] = {0, 1, S, O};
        uv[2] = {1, 1, S, O};
        uv[3] = {1, 0, S, O};
    } else {
        uv[0] = {o.x, o.y, 0, 0};
        uv[1] = {o.x, o.w, 0, 0};
        uv[2] = {o.z, o.w, 0, 0};
        uv[3] = {o.z, o.y, 0, 0};
    }
    for (int i = 0; i < 4; ++i) vh.AddVert(pos[i], c, uv[i]);
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(0, 2, 3);
}

}  // namespace Corvina
