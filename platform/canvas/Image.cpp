#include "platform/canvas/Image.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {

namespace {
bool Present(const std::shared_ptr<Sprite>& s) { return s && !s->IsDestroyed(); }
}  // namespace

void Image::set_sprite(std::shared_ptr<Sprite> s) {
    if (m_Sprite == s) return;
    m_Sprite = std::move(s);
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

void Image::set_preserveAspect(bool on) {
    if (m_PreserveAspect == on) return;
    m_PreserveAspect = on;
    SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
    Sprite* s = activeSprite();
    const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    const float ref = c ? c->referencePixelsPerUnit : 100.0f;
    return spritePpu / ref;
}

std::shared_ptr<Texture> Image::mainTexture() const {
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
    Sprite* s = activeSprite();
    if (!s) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    Rect r = GetPixelAdjustedRect();
    const Vector2 size = s->rect().size();
    if (m_PreserveAspect && size.sqrMagnitude() > 0.0f) {
        const float aspect = size.x / size.y;
        const Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2{0.5f, 0.5f};
        if (aspect > r.width / r.height) {
            const float h = r.width * (1.0f / aspect);
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = aspect * r.height;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    const Texture2D* tex = s->texture();
    const float tw = tex ? static_cast<float>(tex->width()) : 1.0f;
    const float th = tex ? static_cast<float>(tex->height()) : 1.0f;
    const Rect tr = s->textureRect();
    const float u0 = tr.xMin() / tw, v0 = tr.yMin() / th, u1 = tr.xMax() / tw, v1 = tr.yMax() / th;
    const Color32 c = color32();
    vh.Clear();
    vh.AddVert(Vector3{r.xMin(), r.yMin(), 0.0f}, c, Vector2{u0, v0});
    vh.AddVert(Vector3{r.xMin(), r.yMax(), 0.0f}, c, Vector2{u0, v1});
    vh.AddVert(Vector3{r.xMax(), r.yMax(), 0.0f}, c, Vector2{u1, v1});
    vh.AddVert(Vector3{r.xMax(), r.yMin(), 0.0f}, c, Vector2{u1, v0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine::ui
