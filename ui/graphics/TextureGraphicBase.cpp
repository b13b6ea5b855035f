/*
 * Gives a canvas graphic its texture, size, renderer setup and hit test from one texture. Drawing,
 * layout and hit testing ask mainTex(), which treats a destroyed texture as absent, so each has
 * its own answer for that case. Setters only mark the graphic dirty, and UpdateMaterial later
 * passes the material and texture to the renderer.
 */
#include "ui/graphics/TextureGraphicBase.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "ui/graphics/GraphicMath.h"

namespace Corvina {

using engine::Rect;
using engine::Vector2;
using engine::Vector4;

void TextureGraphicBase::set_mainTex(std::shared_ptr<engine::Texture2D> t) {
    // Compares the pointer and not the contents, so assigning the same texture again requests no
    // redraw.
    if (m_MainTex == t) return;
    m_MainTex = std::move(t);
    SetAllDirty();
}

void TextureGraphicBase::set_preserveAspect(bool on) {
    if (m_PreserveAspect == on) return;
    m_PreserveAspect = on;
    SetVerticesDirty();
}

float TextureGraphicBase::pixelsPerUnit() const {
    engine::Canvas* c = canvas();
    // A reference of 50 gives 100 / 50 = 2.
    return c ? 100.0f / c->referencePixelsPerUnit : 1.0f;
}

std::shared_ptr<engine::Texture> TextureGraphicBase::mainTexture() const {
    if (mainTex()) return m_MainTex;
    if (auto m = material(); m && m->mainTexture() && !m->mainTexture()->IsDestroyed()) return m->mainTexture();
    return engine::Texture2D::whiteTexture();
}

Vector4 TextureGraphicBase::GetDrawingDimensions(bool preserveAspect) const {
    const engine::Texture2D* t = mainTex();
    if (!t) return {};
    Rect r = GetPixelAdjustedRect();
    if (preserveAspect) {
        engine::RectTransform* rt = rectTransform();
        r = FitRectToAspect(r, static_cast<float>(t->width()) / static_cast<float>(t->height()),
                            rt ? rt->pivot() : Vector2{0.5f, 0.5f});
    }
    return {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
}

float TextureGraphicBase::preferredWidth() const {
    const float ppu = pixelsPerUnit();
    // The divisor is checked first, so an unusable reference gives size 0. A 1024 texel width at 2
    // pixels per unit gives 512.
    return mainTex() && UsableDivisor(ppu) ? static_cast<float>(mainTex()->width()) / ppu : 0.0f;
}

float TextureGraphicBase::preferredHeight() const {
    const float ppu = pixelsPerUnit();
    return mainTex() && UsableDivisor(ppu) ? static_cast<float>(mainTex()->height()) / ppu : 0.0f;
}

void TextureGraphicBase::UpdateMaterial() {
    if (!IsActive()) return;
    engine::CanvasRenderer* cr = canvasRenderer();
    cr->set_materialCount(1);
    cr->SetMaterial(materialForRendering(), 0);
    cr->SetTexture(mainTexture());
    if (!mainTex()) cr->SetAlphaTexture(nullptr);
}

bool TextureGraphicBase::IsRaycastLocationValid(Vector2 screenPoint, engine::Camera*) {
    const float t = hitThreshold();
    // These two limits are settled before the texture is touched, so a graphic with threshold 0
    // never needs readable pixels.
    if (t <= 0) return true;
    if (t > 1) return false;
    engine::Texture2D* tex = mainTex();
    if (!tex) return true;
    engine::RectTransform* rt = rectTransform();
    if (!rt) return false;
    const auto local = ScreenToLocal(*rt, screenPoint);
    if (!local) return false;
    const Rect r = GetPixelAdjustedRect();
    // Local points are measured from the pivot. Adding pivot times size moves the zero to the
    // lower left corner: -15 in a 40 wide rectangle with pivot 0.5 becomes 5.
    const Vector2 p{local->x + rt->pivot().x * r.width, local->y + rt->pivot().y * r.height};
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // An empty rectangle maps to texel 0 instead of dividing by zero.
    const Vector2 texel{r.width != 0 ? p.x * tw / r.width : 0.0f, r.height != 0 ? p.y * th / r.height : 0.0f};
    return SampleAlphaHit(*tex, Clamp01(texel.x / tw), Clamp01(texel.y / th), t, errorLabel_, this);
}

}  // namespace Corvina
