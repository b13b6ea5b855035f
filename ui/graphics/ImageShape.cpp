#include "ui/graphics/ImageShape.h"

#include <string>

#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "ui/graphics/ImageTypeMeshBuilder.h"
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

ImageTypeMeshBuilder& ImageShape::Builder() {
    static ImageTypeMeshBuilder b;
    return b;
}

void ImageShape::set_meshData(std::optional<UIMeshData> d) {
    m_MeshData = std::move(d);
    reported_ = false;
    SetVerticesDirty();
}

void ImageShape::OnPopulateMesh(engine::ui::VertexHelper& vh) { Builder().Populate(*this, vh, *this); }

void ImageShape::GenerateSimpleSprite(engine::ui::VertexHelper& vh, bool preserveAspect) {
    if (!activeSprite()) {
        PopulatePlainQuad(vh);
        return;
    }
    vh.Clear();
    const auto d = GetDrawingDimensions(preserveAspect);
    if (!d || !HasValidMeshData()) return;
    const UIMeshData& shape = *m_MeshData;
    if (!shape.Drawable()) {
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
    for (size_t i = 0; i < shape.vertices.size(); ++i)
        vh.AddVert(Vector3{d->x + (d->z - d->x) * shape.vertices[i].x, d->y + (d->w - d->y) * shape.vertices[i].y, 0.0f},
                   c, Vector4{shape.uvs[i].x, shape.uvs[i].y, z, w});
    for (size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
        vh.AddTriangle(shape.triangles[i], shape.triangles[i + 1], shape.triangles[i + 2]);
}

void ImageShape::AddCornerQuad(engine::ui::VertexHelper& vh, Vector2 posMin, Vector2 posMax, engine::Color32 c,
                               Vector2 uvMin, Vector2 uvMax) {
    const int v = vh.currentVertCount();
    vh.AddVert(Vector3{posMin.x, posMin.y, 0.0f}, c, uvMin);
    vh.AddVert(Vector3{posMin.x, posMax.y, 0.0f}, c, Vector2{uvMin.x, uvMax.y});
    vh.AddVert(Vector3{posMax.x, posMax.y, 0.0f}, c, uvMax);
    vh.AddVert(Vector3{posMax.x, posMin.y, 0.0f}, c, Vector2{uvMax.x, uvMin.y});
    vh.AddTriangle(v, v + 1, v + 2);
    vh.AddTriangle(v + 2, v + 3, v);
}

void ImageShape::AddPointQuad(engine::ui::VertexHelper& vh, const Vector3 (&pos)[4], engine::Color32 c,
                              const Vector3 (&uv)[4]) {
    const int v = vh.currentVertCount();
    for (int i = 0; i < 4; ++i) vh.AddVert(Vector3{pos[i].x, pos[i].y, 0.0f}, c, Vector2{uv[i].x, uv[i].y});
    vh.AddTriangle(v, v + 1, v + 2);
    vh.AddTriangle(v + 2, v + 3, v);
}

void ImageShape::AddMeshVertex(engine::ui::VertexHelper& vh, Vector2 pos, Vector2 uv) {
    vh.AddVert(Vector3{pos.x, pos.y, 0.0f}, color32(), uv);
}

}  // namespace Corvina
