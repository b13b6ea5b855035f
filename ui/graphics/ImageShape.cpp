/*
 * Draws a custom shape in place of the simple sprite quad. A rebuild goes through the shared
 * builder, which handles the other image types with an ordinary colour writer. For the simple type
 * the shape's points are scaled into the drawing rectangle, and the atlas rectangle goes along in
 * UV0.zw so a shader can find the sprite.
 */
#include "ui/graphics/ImageShape.h"

#include <string>

#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/canvas/ColorQuadWriter.h"
#include "platform/canvas/ImageTypeMeshBuilder.h"
#include "ui/graphics/PackedUV.h"
#include "ui/graphics/SpriteAtlasTracking.h"

namespace Corvina {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

ImageShape::ImageShape() : SpriteGraphicBase(Variant{false, true, "ImageShape"}) { useLegacyMeshGeneration = false; }

SpriteAtlasTracking& ImageShape::Tracking() {
    static SpriteAtlasTracking t;
    return t;
}
SpriteAtlasTracking& ImageShape::atlasTracking() const { return Tracking(); }

engine::ui::ImageTypeMeshBuilder& ImageShape::Builder() {
    static engine::ui::ImageTypeMeshBuilder b;
    return b;
}

// A new shape gets a fresh chance to be reported. Writing m_MeshData directly skips both this
// reset and the redraw.
void ImageShape::set_meshData(std::optional<UIMeshData> d) {
    m_MeshData = std::move(d);
    reported_ = false;
    SetVerticesDirty();
}

void ImageShape::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    engine::ui::ColorQuadWriter w(*this);
    Builder().Populate(*this, vh, w);
}

void ImageShape::GenerateSimpleSprite(engine::ui::VertexHelper& vh, bool preserveAspect) {
    if (!activeSprite()) {
        PopulatePlainQuad(vh);
        return;
    }
    vh.Clear();
    const auto d = GetDrawingDimensions(preserveAspect);
    // An unset or empty shape draws nothing and is not logged as an error.
    if (!d || !HasValidMeshData()) return;
    const UIMeshData& shape = *m_MeshData;
    if (!shape.Drawable()) {
        // Rebuilds can repeat while the same bad shape is assigned, and the flag stops each from
        // logging again.
        if (!reported_) {
            reported_ = true;
            engine::GameObject* go = gameObject();
            engine::Debug::LogError("ImageShape \"" + (go ? go->name : std::string()) +
                                        "\" draws nothing: its mesh data needs a uv per vertex, whole triangles and "
                                        "indices below the vertex count",
                                    this);
        }
        return;
    }
    const Vector4 o = activeSprite()->outerUV();
    const float z = PackedPair(o.z - o.x, o.w - o.y), w = PackedPair(o.x, o.y);
    const engine::Color32 c = color32();
    // Shape coordinates are fractions of the rectangle: with d = (10, 20, 110, 70), the point
    // (0.5, 1) lands at (60, 70). Values outside 0..1 are not clamped and fall outside it. The
    // shape's own uvs pass through unchanged.
    for (size_t i = 0; i < shape.vertices.size(); ++i)
        vh.AddVert(Vector3{d->x + (d->z - d->x) * shape.vertices[i].x, d->y + (d->w - d->y) * shape.vertices[i].y, 0.0f},
                   c, Vector4{shape.uvs[i].x, shape.uvs[i].y, z, w});
    for (size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
        vh.AddTriangle(shape.triangles[i], shape.triangles[i + 1], shape.triangles[i + 2]);
}

}  // namespace Corvina
