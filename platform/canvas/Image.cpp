/*
 * Keeps a sprite graphic's settings and asks for a rebuild when one changes. On a rebuild
 * OnPopulateMesh passes the image to the shared mesh builder, which reads the settings back
 * through the ImageMeshSource getters and may call GenerateSimpleSprite in return.
 * Sprite-dependent results (texture, pixels per unit, native size, mesh) go through activeSprite,
 * so an override affects them together.
 */
#include "platform/canvas/Image.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/ColorQuadWriter.h"
#include "platform/canvas/ImageTypeMeshBuilder.h"
#include "platform/canvas/MeshMath.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {

namespace {
// A pointer that is still held may refer to a destroyed sprite; that counts as no sprite.
bool Present(const std::shared_ptr<Sprite>& s) { return s && !s->IsDestroyed(); }
}  // namespace

void Image::set_sprite(std::shared_ptr<Sprite> s) {
    if (m_Sprite == s) return;
    m_Sprite = std::move(s);
    // The sprite also decides mainTexture, so a vertex rebuild alone would not be enough.
    SetAllDirty();
}

void Image::set_overrideSprite(std::shared_ptr<Sprite> s) {
    if (m_OverrideSprite == s) return;
    m_OverrideSprite = std::move(s);
    SetAllDirty();
}

Sprite* Image::activeSprite() const {
    if (Present(m_OverrideSprite)) return m_OverrideSprite.get();
    return Present(m_Sprite) ? m_Sprite.get() : nullptr;
}

void Image::set_type(Type t) {
    if (m_Type == t) return;
    m_Type = t;
    SetVerticesDirty();
}

bool Image::hasBorder() const { return ImageTypeMeshBuilder::HasBorder(activeSprite()); }

#define ENGINE_IMAGE_VERTEX_SETTER(name, field, T) \
    void Image::name(T v) {                        \
        if (field == v) return;                    \
        field = v;                                 \
        SetVerticesDirty();                        \
    }
ENGINE_IMAGE_VERTEX_SETTER(set_preserveAspect, m_PreserveAspect, bool)
ENGINE_IMAGE_VERTEX_SETTER(set_useSpriteMesh, m_UseSpriteMesh, bool)
ENGINE_IMAGE_VERTEX_SETTER(set_fillCenter, m_FillCenter, bool)
ENGINE_IMAGE_VERTEX_SETTER(set_fillClockwise, m_FillClockwise, bool)
ENGINE_IMAGE_VERTEX_SETTER(set_fillOrigin, m_FillOrigin, int)
#undef ENGINE_IMAGE_VERTEX_SETTER

void Image::set_fillMethod(FillMethod m) {
    if (m_FillMethod == m) return;
    m_FillMethod = m;
    // Origin numbers name edges or corners depending on the method, so the old one is not carried
    // over. Writing the field directly leaves one rebuild request for both changes.
    m_FillOrigin = 0;
    SetVerticesDirty();
}

void Image::set_fillAmount(float v) {
    // Clamping before the comparison means that setting 1.5 on a full image requests no rebuild.
    v = Clamp01(v);
    if (m_FillAmount == v) return;
    m_FillAmount = v;
    SetVerticesDirty();
}

void Image::set_pixelsPerUnitMultiplier(float v) {
    // Keeps the multiplier from making the border divisor zero. NaN also ends as 0.01, because
    // std::max returns its first argument when the comparison fails.
    v = std::max(0.01f, v);
    if (m_PixelsPerUnitMultiplier == v) return;
    m_PixelsPerUnitMultiplier = v;
    SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
    Sprite* s = activeSprite();
    const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    const float ref = c ? c->referencePixelsPerUnit : 100.0f;
    // A 200 ppu sprite on a 100 ppu canvas gives 2, so 64 sprite pixels cover 32 canvas units.
    return spritePpu / ref;
}

std::shared_ptr<Texture> Image::mainTexture() const {
    // A sprite without a texture gives null here; it does not fall through to the material or to
    // white.
    if (Sprite* s = activeSprite()) return s->texture() ? s->textureShared() : nullptr;
    if (auto m = material(); m && m->mainTexture()) return m->mainTexture();
    return Texture2D::whiteTexture();
}

void Image::SetNativeSize() {
    Sprite* s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    const float ppu = pixelsPerUnit();
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({s->rect().width / ppu, s->rect().height / ppu});
    SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    // One builder for every image: its scratch arrays are reused by each rebuild.
    static ImageTypeMeshBuilder builder;
    // The shared builder keeps scratch arrays, so two images must not populate at the same time.
    ColorQuadWriter writer(*this);
    builder.Populate(*this, vh, writer);
}

void Image::GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect) {
    Sprite* s = activeSprite();
    if (!s) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    Rect r = GetPixelAdjustedRect();
    const Vector2 size = s->rect().size();
    if (preserveAspect && size.sqrMagnitude() > 0.0f) r = ImageTypeMeshBuilder::FitToAspect(*this, r, size.x / size.y);
    const Texture2D* tex = s->texture();
    const float tw = tex ? static_cast<float>(tex->width()) : 1.0f;
    const float th = tex ? static_cast<float>(tex->height()) : 1.0f;
    const Rect tr = s->textureRect();
    // Texels to texture fractions: texels 64 to 128 of a 256 wide texture become 0.25 to 0.5.
    const float u0 = tr.xMin() / tw, v0 = tr.yMin() / th, u1 = tr.xMax() / tw, v1 = tr.yMax() / th;
    const Color32 c = color32();
    vh.Clear();
    vh.AddVert(Vector3{r.xMin(), r.yMin(), 0.0f}, c, Vector2{u0, v0});
    vh.AddVert(Vector3{r.xMin(), r.yMax(), 0.0f}, c, Vector2{u0, v1});
    vh.AddVert(Vector3{r.xMax(), r.yMax(), 0.0f}, c, Vector2{u1, v1});
    vh.AddVert(Vector3{r.xMax(), r.yMin(), 0.0f}, c, Vector2{u1, v0});
    // Indices 0 to 3 hold because Clear ran just before the vertices were added.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine::ui
