/*
 * Feeds a shader-driven sprite animation through vertex data. The shared builder picks the
 * geometry for the image type and hands each piece back to this object, which is both the graphic
 * and the quad writer. The writer methods all end in AddPacked, so every image type gets the same
 * UV0 layout, while the sheet's texture travels separately through the material step.
 */
#include "ui/graphics/ImageShaderAnim.h"

#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/canvas/ImageTypeMeshBuilder.h"
#include "ui/graphics/PackedUV.h"
#include "ui/graphics/SpriteAtlasTracking.h"

namespace Corvina {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

ImageShaderAnim::ImageShaderAnim() : SpriteGraphicBase(Variant{true, true, "ImageShaderAnim"}) {
    // Selects the rebuild that fills a VertexHelper, which is the OnPopulateMesh overridden here.
    useLegacyMeshGeneration = false;
}

SpriteAtlasTracking& ImageShaderAnim::Tracking() {
    static SpriteAtlasTracking t;
    return t;
}
SpriteAtlasTracking& ImageShaderAnim::atlasTracking() const { return Tracking(); }

// One builder, made on first use, serves all instances, so their rebuilds must not overlap.
engine::ui::ImageTypeMeshBuilder& ImageShaderAnim::Builder() {
    static engine::ui::ImageTypeMeshBuilder b;
    return b;
}

void ImageShaderAnim::OnPopulateMesh(engine::ui::VertexHelper& vh) { Builder().Populate(*this, vh, *this); }

// The sprite coordinate takes only UV0.x because both halves are packed into one float, which
// leaves y, z and w for the animation values. Those are the same on every vertex of the graphic.
void ImageShaderAnim::AddPacked(engine::ui::VertexHelper& vh, Vector2 pos, Vector2 uv) const {
    // No colour: the shader takes everything from UV0.
    vh.AddVert(Vector3{pos.x, pos.y, 0.0f}, engine::UIVertex::simpleVert().color,
               Vector4{PackedPair(uv.x, uv.y), PackedPair(m_DurationSN, m_SNDelay), m_IndexInTex, m_DurationAnimator});
}

void ImageShaderAnim::GenerateSimpleSprite(engine::ui::VertexHelper& vh, bool preserveAspect) {
    // The packed layout is of use only with a sheet to animate, so a missing one is treated like a
    // missing sprite.
    if (!activeSprite() || !Present(m_TexAnim)) {
        PopulatePlainQuad(vh);
        return;
    }
    vh.Clear();
    const auto d = GetDrawingDimensions(preserveAspect);
    if (!d) return;
    const Vector4 t = activeSprite()->outerUV();
    AddPacked(vh, {d->x, d->y}, {t.x, t.y});
    AddPacked(vh, {d->x, d->w}, {t.x, t.w});
    AddPacked(vh, {d->z, d->w}, {t.z, t.w});
    AddPacked(vh, {d->z, d->y}, {t.z, t.y});
    // Fixed indices work here because Clear emptied the lists and this is the only quad.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void ImageShaderAnim::AddCornerQuad(engine::ui::VertexHelper& vh, Vector2 posMin, Vector2 posMax, engine::Color32,
                                    Vector2 uvMin, Vector2 uvMax) {
    // The builder may add many quads to one mesh, so indices start from the current count: a
    // second quad starts at 4 and uses 4, 5, 6 and 6, 7, 4.
    const int v = vh.currentVertCount();
    AddPacked(vh, posMin, uvMin);
    AddPacked(vh, {posMin.x, posMax.y}, {uvMin.x, uvMax.y});
    AddPacked(vh, posMax, uvMax);
    AddPacked(vh, {posMax.x, posMin.y}, {uvMax.x, uvMin.y});
    vh.AddTriangle(v, v + 1, v + 2);
    vh.AddTriangle(v + 2, v + 3, v);
}

// Takes four free corners, so it can hold the cut shapes of a radial fill. The z of each position
// and texture coordinate is dropped, and the colour is ignored as in AddCornerQuad.
void ImageShaderAnim::AddPointQuad(engine::ui::VertexHelper& vh, const Vector3 (&pos)[4], engine::Color32,
                                   const Vector3 (&uv)[4]) {
    const int v = vh.currentVertCount();
    for (int i = 0; i < 4; ++i) AddPacked(vh, {pos[i].x, pos[i].y}, {uv[i].x, uv[i].y});
    vh.AddTriangle(v, v + 1, v + 2);
    vh.AddTriangle(v + 2, v + 3, v);
}

void ImageShaderAnim::AddMeshVertex(engine::ui::VertexHelper& vh, Vector2 pos, Vector2 uv) { AddPacked(vh, pos, uv); }

void ImageShaderAnim::UpdateMaterialStep() {
    if (!Present(m_TexAnim)) return;
    engine::Texture2D* sheet = m_TexAnim->texture();
    // A sheet sprite that has no texture passes null to the slot.
    canvasRenderer()->SetAlphaTexture(sheet ? m_TexAnim->textureShared() : nullptr);
}

}  // namespace Corvina
