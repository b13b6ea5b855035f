/*
 * Turns a sprite and its type, fill and scale settings into the sizes, texture, material and
 * hit-test answer of a canvas graphic. These start from activeSprite, and sizes are divided by
 * pixelsPerUnit, which depends on the canvas and on variant_. Setters store a value and mark the
 * graphic dirty. A sprite that has no texture yet puts the graphic on an atlas tracking list,
 * which it leaves when a matching atlas registers or the graphic is disabled. Border and aspect
 * geometry is handed to ImageTypeMeshBuilder.
 */
#include "ui/graphics/SpriteGraphicBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/ImageTypeMeshBuilder.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "ui/graphics/GraphicMath.h"
#include "ui/graphics/SpriteAtlasTracking.h"

namespace Corvina {

using engine::Rect;
using engine::Vector2;
using engine::Vector4;

// Compares pointers, so assigning the sprite already held causes no rebuild. TrackSprite must
// follow the assignment because it looks at the new active sprite, which is still the override if
// one is present.
void SpriteGraphicBase::set_sprite(std::shared_ptr<engine::Sprite> s) {
    if (m_Sprite == s) return;
    m_Sprite = std::move(s);
    SetAllDirty();
    TrackSprite();
}

void SpriteGraphicBase::set_overrideSprite(std::shared_ptr<engine::Sprite> s) {
    if (m_OverrideSprite == s) return;
    m_OverrideSprite = std::move(s);
    SetAllDirty();
    TrackSprite();
}

engine::Sprite* SpriteGraphicBase::activeSprite() const {
    if (Present(m_OverrideSprite)) return m_OverrideSprite.get();
    return Present(m_Sprite) ? m_Sprite.get() : nullptr;
}

bool SpriteGraphicBase::hasBorder() const { return engine::ui::ImageTypeMeshBuilder::HasBorder(activeSprite()); }

void SpriteGraphicBase::set_type(ImageType t) {
    if (m_Type == t) return;
    m_Type = t;
    SetVerticesDirty();
}

#define CORVINA_VERTEX_SETTER(name, field, T) \
    void SpriteGraphicBase::name(T v) {       \
        if (field == v) return;               \
        field = v;                            \
        SetVerticesDirty();                   \
    }
CORVINA_VERTEX_SETTER(set_preserveAspect, m_PreserveAspect, bool)
CORVINA_VERTEX_SETTER(set_fillCenter, m_FillCenter, bool)
CORVINA_VERTEX_SETTER(set_fillClockwise, m_FillClockwise, bool)
CORVINA_VERTEX_SETTER(set_fillOrigin, m_FillOrigin, int)
CORVINA_VERTEX_SETTER(set_useSpriteMesh, m_UseSpriteMesh, bool)
#undef CORVINA_VERTEX_SETTER

void SpriteGraphicBase::set_fillMethod(FillMethod m) {
    if (m_FillMethod == m) return;
    m_FillMethod = m;
    SetVerticesDirty();
    // The valid origins depend on the method, so a new method starts again at 0. Callers that want
    // another origin must set it after the method.
    m_FillOrigin = 0;
}

void SpriteGraphicBase::set_fillAmount(float v) {
    // Clamped before the comparison, so writing 2 to a graphic already at 1 changes nothing and
    // marks nothing dirty.
    v = Clamp01(v);
    if (m_FillAmount == v) return;
    m_FillAmount = v;
    SetVerticesDirty();
}

void SpriteGraphicBase::set_pixelsPerUnitMultiplier(float v) {
    // The floor keeps the multiplier above zero. A NaN becomes 0.01 as well, since std::max
    // returns its first argument when the comparison is false.
    m_PixelsPerUnitMultiplier = std::max(0.01f, v);
    SetVerticesDirty();
}

float SpriteGraphicBase::pixelsPerUnit() const {
    const engine::Sprite* s = activeSprite();
    const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    engine::Canvas* c = canvas();
    if (variant_.multiplier) {
        // Refreshes the cache from inside a const getter, so without a canvas the last cached
        // value is used. A sprite of 100 under a reference of 50 gives 2, which makes 16 texels 8
        // units wide.
        if (c) m_CachedReferencePixelsPerUnit = c->referencePixelsPerUnit;
        return spritePpu / m_CachedReferencePixelsPerUnit;
    }
    return spritePpu / (c ? c->referencePixelsPerUnit : 100.0f);
}

float SpriteGraphicBase::multipliedPixelsPerUnit() const {
    return variant_.multiplier ? pixelsPerUnit() * m_PixelsPerUnitMultiplier : pixelsPerUnit();
}

std::shared_ptr<engine::Texture> SpriteGraphicBase::mainTexture() const {
    // A sprite without a texture yields null here; the material's texture and the white one serve
    // only when there is no active sprite.
    if (engine::Sprite* s = activeSprite()) return s->texture() ? s->textureShared() : nullptr;
    if (auto m = material(); m && m->mainTexture() && !m->mainTexture()->IsDestroyed()) return m->mainTexture();
    return engine::Texture2D::whiteTexture();
}

std::shared_ptr<engine::Material> SpriteGraphicBase::material() const {
    if (m_Material && !m_Material->IsDestroyed()) return m_Material;
    if (const engine::Sprite* s = activeSprite(); s && s->associatedAlphaSplitTexture())
        return defaultETC1GraphicMaterial();
    return defaultMaterial();
}

void SpriteGraphicBase::SetNativeSize() {
    const engine::Sprite* s = activeSprite();
    engine::RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    const float ppu = pixelsPerUnit();
    if (!UsableDivisor(ppu)) return;
    // Bringing the anchors together makes sizeDelta the size itself rather than a difference from
    // the anchored area.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({s->rect().width / ppu, s->rect().height / ppu});
    SetAllDirty();
}

float SpriteGraphicBase::preferredWidth() const {
    const engine::Sprite* s = activeSprite();
    const float ppu = pixelsPerUnit();
    if (!s || !UsableDivisor(ppu)) return 0;
    if (variant_.typed && (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled)) return s->minSize().x / ppu;
    return s->rect().width / ppu;
}

float SpriteGraphicBase::preferredHeight() const {
    const engine::Sprite* s = activeSprite();
    const float ppu = pixelsPerUnit();
    if (!s || !UsableDivisor(ppu)) return 0;
    if (variant_.typed && (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled)) return s->minSize().y / ppu;
    return s->rect().height / ppu;
}

void SpriteGraphicBase::OnAfterDeserialize() {
    if (!variant_.typed) return;
    const bool linear = m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical;
    // Linear fills have origins 0 and 1, the others 0 to 3. A stored origin of 2 is kept for
    // Radial90 but becomes 0 for Horizontal.
    if (m_FillOrigin < 0 || m_FillOrigin > 3 || (linear && m_FillOrigin > 1)) m_FillOrigin = 0;
    m_FillAmount = Clamp01(m_FillAmount);
}

Rect SpriteGraphicBase::FitToAspect(Rect r, float a) const {
    return engine::ui::ImageTypeMeshBuilder::FitToAspect(*this, r, a);
}

std::optional<Vector4> SpriteGraphicBase::GetDrawingDimensions(bool preserveAspect) const {
    return engine::ui::ImageTypeMeshBuilder::DrawingDimensions(*this, activeSprite(), preserveAspect);
}

Vector4 SpriteGraphicBase::GetAdjustedBorders(Vector4 border, const Rect& adjustedRect) const {
    return engine::ui::ImageTypeMeshBuilder::AdjustedBorders(*this, border, adjustedRect);
}

void SpriteGraphicBase::GenerateSimpleSprite(engine::ui::VertexHelper& vh, bool) { PopulatePlainQuad(vh); }

void SpriteGraphicBase::UpdateMaterial() {
    Graphic::UpdateMaterial();
    UpdateMaterialStep();
}

void SpriteGraphicBase::UpdateMaterialStep() {
    engine::CanvasRenderer* cr = canvasRenderer();
    const engine::Sprite* s = activeSprite();
    if (!s) cr->SetAlphaTexture(nullptr);
    else if (s->associatedAlphaSplitTexture()) cr->SetAlphaTexture(s->alphaTextureShared());
}

void SpriteGraphicBase::TrackSprite() {
    const engine::Sprite* s = activeSprite();
    // Only a sprite that lacks its texture has to wait for an atlas. m_Tracked spares OnDisable a
    // list search for graphics that were never listed.
    if (!s || s->texture()) return;
    atlasTracking().Track(this);
    m_Tracked = true;
}

void SpriteGraphicBase::OnFieldWritten() {
    SetAllDirty();
    TrackSprite();
}

void SpriteGraphicBase::OnEnable() {
    MaskableGraphic::OnEnable();
    TrackSprite();
}

void SpriteGraphicBase::OnDisable() {
    MaskableGraphic::OnDisable();
    if (m_Tracked) atlasTracking().Untrack(this);
}

void SpriteGraphicBase::OnCanvasHierarchyChanged() {
    MaskableGraphic::OnCanvasHierarchyChanged();
    if (!variant_.multiplier) return;
    engine::Canvas* c = canvas();
    if (!c) {
        m_CachedReferencePixelsPerUnit = 100;
    } else if (c->referencePixelsPerUnit != m_CachedReferencePixelsPerUnit) {
        m_CachedReferencePixelsPerUnit = c->referencePixelsPerUnit;
        // Sliced and tiled borders are scaled by this value, so their vertices and layout must
        // follow the change.
        if (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled) {
            SetVerticesDirty();
            SetLayoutDirty();
        }
    }
}

// Converts a point measured from the rect's lower left corner into sprite texels, undoing the
// stretching of the drawn mesh. There must be an active sprite. Plain types scale evenly: 50 in a
// rect 100 wide on a 16 texel sprite gives 8.
Vector2 SpriteGraphicBase::MapToTexels(Vector2 local, const Rect& r) const {
    const engine::Sprite* s = activeSprite();
    const Vector2 size = s->rect().size();
    const bool nine = variant_.typed && (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled);
    if (!nine) return {r.width != 0 ? local.x * size.x / r.width : 0.0f, r.height != 0 ? local.y * size.y / r.height : 0.0f};
    const Vector4 b = s->border();
    const float ppu = pixelsPerUnit();
    const Vector4 a = UsableDivisor(ppu) ? GetAdjustedBorders({b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu}, r) : Vector4{};
    Vector2 out = local;
    for (int axis = 0; axis <= 1; ++axis) {
        const float L = size[axis];
        const float bLo = axis == 0 ? b.x : b.y, bHi = axis == 0 ? b.z : b.w;
        const float aLo = axis == 0 ? a.x : a.y, aHi = axis == 0 ? a.z : a.w;
        const float rs = axis == 0 ? r.width : r.height;
        const float M = L - bLo - bHi;
        const float c = local[axis];
        // The low border keeps the value out was initialised with.
        if (c <= aLo) continue;
        if (rs - c <= aHi) {
            // Measured back from the far edge: with a rect of 100, a sprite of 16 and a high
            // border of 3, 98 gives 98 - 84 = 14.
            out[axis] = c - (rs - L);
            continue;
        }
        if (m_Type == ImageType::Sliced) {
            const float lo = aLo, hi = rs - aHi;
            // The middle stretches: with borders 1 and 3, M is 12, and 49 lies halfway between 1
            // and 97, giving 1 + 0.5 * 12 = 7. The hi == lo case avoids dividing by zero.
            const float k = hi == lo ? 0.0f : Clamp01((c - lo) / (hi - lo));
            out[axis] = bLo + k * M;
        } else {
            const float x = c - aLo;
            // The middle repeats every M texels: for 30, x is 29, two whole tiles of 12 drop out
            // and 5 remains, giving texel 6.
            const float rem = M > 0 ? std::clamp(x - std::floor(x / M) * M, 0.0f, M) : 0.0f;
            out[axis] = bLo + rem;
        }
    }
    return out;
}

bool SpriteGraphicBase::IsRaycastLocationValid(Vector2 screenPoint, engine::Camera*) {
    const float t = m_AlphaHitTestMinimumThreshold;
    // A threshold of zero or less accepts any point without sampling, and one above 1 rejects any
    // point.
    if (t <= 0) return true;
    if (t > 1) return false;
    engine::Sprite* s = activeSprite();
    if (!s) return true;
    engine::RectTransform* rt = rectTransform();
    if (!rt) return false;
    const auto local = ScreenToLocal(*rt, screenPoint);
    if (!local) return false;
    const Rect r = GetPixelAdjustedRect();
    // Local coordinates are relative to the pivot, so this moves the origin to the lower left
    // corner: with pivot 0.5 and width 100, -50 becomes 0.
    const Vector2 p{local->x + rt->pivot().x * r.width, local->y + rt->pivot().y * r.height};
    const Vector2 texel = MapToTexels(p, r);
    const Rect T = s->textureRect();
    engine::Texture2D* tex = s->texture();
    if (!tex) return true;
    // Clamping keeps the sample inside the sprite's own part of the texture. Texel 8 of a 16 wide
    // area starting at 16 lands on 24, which is 0.375 of a 64 wide texture.
    const float u = (T.xMin() + Clamp01(T.width != 0 ? texel.x / T.width : 0.0f) * (T.xMax() - T.xMin())) / tex->width();
    const float v = (T.yMin() + Clamp01(T.height != 0 ? texel.y / T.height : 0.0f) * (T.yMax() - T.yMin())) / tex->height();
    return SampleAlphaHit(*tex, u, v, t, variant_.errorLabel, this);
}

}  // namespace Corvina
